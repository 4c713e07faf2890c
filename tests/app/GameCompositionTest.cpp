#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameComposition.h"
#include "app/ShippedGameTest.h"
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
#include "platform/Keyboard.h"
#include "platform/Touch.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ReadJsonLines.h"
#include "services/analytics/Analytic.h"
#include "services/rate/RateUs.h"
#include "ui/UIPause.h"
#include "services/ads/PrivacyConsent.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIGraphic.h"
#include "ui/toolkit/UIScreenFlow.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using ShippedGame::STEP;

// The shipped game (real content, a fresh save) as the window runs it, headless.
class GameCompositionTest : public ShippedGame::ShippedGameTest {
protected:
    float Rating() { return Resolve<Tessel::Currency::CurrencyManager>()->GetCurrency("Rating")->Amount(); }
    std::vector<nlohmann::json> Events(const std::string& name) {
        Analytic::SendBufferForce();
        std::vector<nlohmann::json> found;
        for (const auto& record : ReadJsonLines(_prefsDir / "analytics.jsonl"))
            if (record["name"] == name) found.push_back(record["parameters"]);
        return found;
    }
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

TEST_F(GameCompositionTest, ThePauseControlAndTheBackKeyPauseTheBattleAndLeaveBreaksIt) {
    UIPause& pause = *_parts.pause.pause;
    PressBack();
    EXPECT_FALSE(pause.IsPaused()) << "nothing to pause on the menu";
    ASSERT_TRUE(StartBattle());
    ASSERT_TRUE(_parts.pauseButton->GetGameObject().ActiveInHierarchy());

    Tap(CenterOf(*_parts.pauseButton));
    ASSERT_TRUE(pause.IsPaused());
    EXPECT_TRUE(_parts.pause.view->IsVisible());
    const double before = _engine->GetTime().GameTimePrecise();
    Run(1.0f);
    EXPECT_EQ(_engine->GetTime().GameTimePrecise(), before) << "game time stands still while paused";
    EXPECT_FALSE(_parts.pauseButton->GetGameObject().ActiveSelf());
    PressBack();
    EXPECT_FALSE(pause.IsPaused());
    EXPECT_FLOAT_EQ(_engine->GetTime().TimeScale(), 1.0f);
    Run(0.5f);
    EXPECT_GT(_engine->GetTime().GameTimePrecise(), before);

    PressBack();
    ASSERT_TRUE(pause.IsPaused());
    Run(0.5f);  // the screen has shown
    const float rating = Rating();
    Tap(CenterOf(*_parts.pause.leaveButton));
    EXPECT_FALSE(pause.IsPaused());
    EXPECT_FLOAT_EQ(_engine->GetTime().TimeScale(), 1.0f);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_FALSE(Resolve<GameplayController>()->IsBattleRunning());
    EXPECT_FLOAT_EQ(Rating(), rating - 5.0f);
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["result"], "leave");

    // The menu's play button waits a second for the interstitial the leave may bring.
    EXPECT_TRUE(_parts.playButton->IsWaiting());
    Run(0.9f);
    EXPECT_TRUE(_parts.playButton->IsWaiting());
    Run(0.3f);
    EXPECT_FALSE(_parts.playButton->IsWaiting()) << "no interstitial is due on the second level";
}

TEST_F(GameCompositionTest, AWinClaimedOnceEnoughBattlesEndedOffersTheRatePrompt) {
    auto* rate = Resolve<Tessel::Rate::RateUs>();
    ASSERT_NE(rate, nullptr);
    rate->HandleConstraint(Tessel::Rate::RateUs::GAME_ENDED, 2);  // the shipped prompt waits for three
    ASSERT_TRUE(StartBattle());
    Resolve<EventUIDispatcher>()->Raise("Win");
    Run(1.0f);
    ASSERT_TRUE(_parts.win.view->IsVisible());
    EXPECT_FALSE(_parts.services.rate.view->IsVisible());
    ASSERT_TRUE(_parts.win.noThanksButton->Click());
    Run(0.5f);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_TRUE(rate->IsOpen());
    EXPECT_TRUE(_parts.services.rate.view->IsVisible());
}
