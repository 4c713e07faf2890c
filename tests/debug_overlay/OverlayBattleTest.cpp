/*
 * Runs the overlay's two battle watchers against the shipped game. BotWatch switches on a bot's
 * debug mode and keeps its last decision; BattleWatch samples the forces and takes over the clock
 * to pause, step or scale the battle. Both need a started battle, and both gather data only when
 * Update is called between frames. Each has to give back what it took: debug mode when unwatched,
 * the clock on release.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/ShippedGameTest.h"
#include "bots/BaseBot.h"
#include "bots/BotInitializator.h"
#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/BotV3.h"
#include "debug_overlay/BattleWatch.h"
#include "debug_overlay/BotWatch.h"

using namespace Tessel::DebugTool;
using ShippedGame::STEP;

namespace {

class OverlayBattleTest : public ShippedGame::ShippedGameTest {
protected:
    // Gives null when the side has no bot or when its bot is of another type.
    Tessel::Bot::V3::BotV3* BotOf(PlayerType side) {
        for (Tessel::Bot::BaseBot* bot : _parts.bots->Bots())
            if (bot->Owner() == side) return dynamic_cast<Tessel::Bot::V3::BotV3*>(bot);
        return nullptr;
    }
};

TEST_F(OverlayBattleTest, WatchingASideKeepsItsLastDecisionTreeAndUnwatchingEndsDebugMode) {
    ASSERT_TRUE(StartBattle());
    BotWatch watch(*_engine);
    // If several sides are deciding, the last one listed is watched.
    std::optional<PlayerType> deciding;
    for (PlayerType side : watch.Sides())
        if (watch.IsDeciding(side)) deciding = side;
    ASSERT_TRUE(deciding) << "no bot is deciding in the battle";
    auto* bot = BotOf(*deciding);
    auto* logic = bot->GetComponent<Tessel::Bot::V3::BotCalculationLogicV3>();

    watch.Watch(deciding);
    EXPECT_TRUE(logic->IsDebugEnabled());
    // Read before the battle runs on, so a higher number proves the decision was made while
    // watching.
    const int before = bot->DecisionCount();
    ASSERT_TRUE(RunUntil(20.0f, [&] {
        watch.Update();
        return watch.Last().has_value();
    })) << "no decision in 20 s";
    const BotWatch::Decision& decision = *watch.Last();
    EXPECT_GT(decision.Number, before);
    EXPECT_EQ(decision.Preset, bot->PresetName());
    ASSERT_FALSE(decision.States.empty());
    EXPECT_EQ(decision.Tree.Children.size(), decision.States.size());
    ASSERT_GE(decision.Chosen, 0);
    // Chosen is an index into States, and that state's Container is in turn an index into the
    // tree's children. The two lists are not matched by position.
    const auto& chosen =
        decision.Tree.Children[static_cast<std::size_t>(decision.States[decision.Chosen].Container)];
    EXPECT_NE(chosen.Name.find("ACTIVE"), std::string::npos) << chosen.Name;
    // Every candidate carries its predicted steps.
    EXPECT_TRUE(
        std::any_of(chosen.Children.begin(), chosen.Children.end(), [](const auto& n) { return !n.Active; }));

    watch.Watch(std::nullopt);
    EXPECT_FALSE(logic->IsDebugEnabled());
    EXPECT_EQ(bot->GetComponent<Tessel::Bot::V3::BotV3Debugger>()->Root(), nullptr);
}

TEST_F(OverlayBattleTest, BattleClockPausesStepsOneFrameAndScalesThroughTheEnginesTime) {
    ASSERT_TRUE(StartBattle());
    BattleWatch watch(*_engine);
    // Update comes once per frame, and the 90 frames have to yield at least five samples.
    for (int i = 0; i < 90; ++i) {
        watch.Update();
        Frame();
    }
    ASSERT_GE(watch.Samples().size(), 5u);
    const std::vector<PlayerType> sides = watch.Sides();
    EXPECT_NE(std::find(sides.begin(), sides.end(), PlayerType::First), sides.end());
    EXPECT_GT(watch.Samples().back().Forces[ToIndex(PlayerType::First)], 0.0f);

    const Platform::Time& time = _engine->GetTime();
    watch.SetPaused(true);
    const float paused = time.GameTime();
    Run(0.5f);
    EXPECT_FLOAT_EQ(time.GameTime(), paused);
    // Lets one frame through while the clock stays paused, so game time grows by a single STEP and
    // then stands still again.
    watch.Step();
    Frame();
    EXPECT_NEAR(time.GameTime() - paused, STEP, 1e-5f);
    Frame();  // one step only
    EXPECT_NEAR(time.GameTime() - paused, STEP, 1e-5f);

    watch.SetTimeScale(2.0f);  // chosen while paused: applies on resume
    EXPECT_TRUE(watch.IsPaused());
    watch.SetPaused(false);
    const float resumed = time.GameTime();
    Frame();
    EXPECT_NEAR(time.GameTime() - resumed, 2.0f * STEP, 1e-5f);
    watch.SetTimeScale(40.0f);
    EXPECT_FLOAT_EQ(time.TimeScale(), BattleWatch::MAX_TIME_SCALE);
    watch.ReleaseClock();  // the overlay closes
    EXPECT_FLOAT_EQ(time.TimeScale(), 1.0f);

    // A pause the watch did not make (the pause screen's) is left alone.
    watch.SetPaused(true);
    // The watch has given up its own pause, so the zero scale that follows belongs to the pause
    // screen.
    watch.SetPaused(false);
    PressBack();
    ASSERT_FLOAT_EQ(time.TimeScale(), 0.0f);
    watch.ReleaseClock();
    EXPECT_FLOAT_EQ(time.TimeScale(), 0.0f);
}

}  // namespace
