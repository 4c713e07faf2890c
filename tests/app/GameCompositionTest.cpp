#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameComposition.h"
#include "app/WindowGameHarness.h"
#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "bots/BaseBot.h"
#include "bots/BotInitializator.h"
#include "bots/v3/BotV3.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"
#include "platform/Touch.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIGraphic.h"
#include "ui/toolkit/UIScreenFlow.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

// The second level: the very first one plays a deliberately idle opponent.
class GameCompositionTest : public WindowGameHarness {
protected:
    void SetUp() override { Boot(2, 3); }
};

TEST_F(GameCompositionTest, TapOnPlayCountsDownAndStartsTheBattleWithItsBots) {
    ASSERT_NE(_parts.flow, nullptr);
    ASSERT_NE(_parts.playButton, nullptr);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_TRUE(_parts.menuView->IsVisible());
    EXPECT_FALSE(_parts.hudView->IsVisible());

    int started = 0;
    Resolve<EventUIDispatcher>()->AddHandler("Started", [&] { ++started; });
    Tap(PlayButtonCenter());
    EXPECT_EQ(_parts.flow->ActiveNode(), "Countdown");
    EXPECT_FALSE(_parts.menuView->IsVisible());
    EXPECT_TRUE(_parts.countdownView->IsVisible());
    EXPECT_TRUE(_parts.hudView->IsVisible());

    Run(1.7f);
    EXPECT_EQ(_parts.countdownText->Text(), "GO!");
    EXPECT_EQ(started, 0);
    Run(1.6f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Game");
    EXPECT_FALSE(_parts.countdownView->IsVisible());

    auto* gameplay = Resolve<GameplayController>();
    ASSERT_TRUE(RunUntil(1.0f, [&] { return gameplay->IsGameStarted(); })) << "the battle did not begin";
    ASSERT_NE(_parts.bots, nullptr);
    ASSERT_FALSE(_parts.bots->Bots().empty());
    // Every computer side that holds a building has a bot thinking about it.
    LevelInfo* level = Resolve<LevelController>()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    int thinking = 0;
    for (const Building* building : level->Buildings()) {
        if (!IsBot(building->Owner())) continue;
        const Tessel::Bot::V3::BotV3* bot = nullptr;
        for (const auto* candidate : _parts.bots->Bots())
            if (candidate->Owner() == building->Owner()) bot = dynamic_cast<const Tessel::Bot::V3::BotV3*>(candidate);
        ASSERT_NE(bot, nullptr) << "no bot for " << ToString(building->Owner());
        EXPECT_TRUE(bot->IsDeciding()) << ToString(building->Owner()) << " is idle";
        ++thinking;
    }
    EXPECT_GT(thinking, 0);
}

TEST_F(GameCompositionTest, TapBesideThePlayButtonKeepsTheMenu) {
    const glm::vec2 play = PlayButtonCenter();
    Tap(play + glm::vec2(0.0f, -200.0f));  // on the dimmed field above it
    Run(0.5f);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_FALSE(Resolve<GameplayController>()->IsGameStarted());
    Tap(play);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Countdown");
}

TEST_F(GameCompositionTest, ShippedScreenFlowLoadsWithoutFallback) {
    EXPECT_FALSE(_log->Contains("built-in screen flow"));
    EXPECT_FALSE(_log->Contains(GameComposition::FLOW_FILE));
}

}  // namespace
