/*
 * Plays the composed game through taps, back presses and raised UI events, then checks the screen
 * flow, the views, the battle and what reached the disk. Widgets are reached through the parts the
 * composition hands out and services through Resolve, and both belong to one running game. Time is
 * moved on by Run and RunUntil, so a test gives an input, runs long enough for the flow to settle
 * and then looks. The waits are part of the checks: the countdown, the play button's hold and the
 * changes of screen have to fit into them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/GameApp.h"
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
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"
#include "platform/Touch.h"
#include "platform/Transform.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ReadJsonLines.h"
#include "services/ads/PrivacyConsent.h"
#include "services/analytics/Analytic.h"
#include "services/rate/RateUs.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/UIPause.h"
#include "ui/UIProgressBar.h"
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
    // Collects the parameters of the events of one name, in the order they stand in the file.
    // After a single battle that was left, "level_finish" gives one entry whose result is "leave";
    // a name that does not occur gives an empty list.
    std::vector<nlohmann::json> Events(const std::string& name) {
        // Events wait in a buffer, so it is written out first; otherwise the newest could be
        // missing from the file.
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

    // After 1.7 s the text is already GO! but the battle has not been announced; after 1.7 + 1.6 =
    // 3.3 s it has, exactly once. The countdown therefore has to end between the two.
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
        // Stays null both when the side has no bot and when its bot is of another class, since
        // dynamic_cast then gives null; the assertion below catches either.
        const Tessel::Bot::V3::BotV3* bot = nullptr;
        for (const auto* candidate : _parts.bots->Bots())
            if (candidate->Owner() == building->Owner()) bot = dynamic_cast<const Tessel::Bot::V3::BotV3*>(candidate);
        ASSERT_NE(bot, nullptr) << "no bot for " << ToString(building->Owner());
        EXPECT_TRUE(bot->IsDeciding()) << ToString(building->Owner()) << " is idle";
        ++thinking;
    }
    // Guards against a level without computer sides, where the loop would check nothing. It counts
    // buildings, so one side holding two adds 2.
    EXPECT_GT(thinking, 0);
}

TEST_F(GameCompositionTest, TapBesideThePlayButtonKeepsTheMenu) {
    const glm::vec2 play = PlayButtonCenter();
    Tap(play + glm::vec2(0.0f, -200.0f));  // on the dimmed field above it
    Run(0.5f);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_FALSE(Resolve<GameplayController>()->IsGameStarted());
    // The same button answers now, so the first tap did nothing because it missed and not because
    // the button was dead.
    Tap(play);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Countdown");
}

// The next level is read ahead during a battle, so it is built inside the very
// announcement that once wiped the bar afterwards.
TEST_F(GameCompositionTest, ForcesBarHasEverySideAgainInTheSecondBattle) {
    auto* gameplay = Resolve<GameplayController>();
    auto* dispatcher = Resolve<EventUIDispatcher>();
    auto* bar = _parts.hudView->GetGameObject().GetComponentsInChildren<UIProgressBar>(true).front();
    for (int battle = 1; battle <= 2; ++battle) {
        SCOPED_TRACE(testing::Message() << "battle " << battle);
        Tap(PlayButtonCenter());
        ASSERT_TRUE(RunUntil(5.0f, [&] { return gameplay->IsGameStarted(); }));
        Run(0.5f);
        ASSERT_GE(bar->Fillers().size(), 3u) << "the player, a bot and the neutral side";
        // The outcome is announced, not fought for, so the test does not depend on how the bots
        // play.
        dispatcher->Raise("Win");
        Run(0.5f);
        dispatcher->Raise("ToMenu");
        ASSERT_TRUE(RunUntil(5.0f, [&] { return _parts.flow->ActiveNode() == "Menu"; }));
        Run(0.5f);
    }
}

// Behind the menu the level fills the band between the title and the play button:
// nothing of it runs under the title, the wallet or the cards.
TEST_F(GameCompositionTest, TheMenuShowsTheLevelBetweenTheTitleAndThePlayButton) {
    Run(1.5f);  // the framing has settled
    const Platform::Camera* camera = _engine->Service<Platform::RendererService>().Get().GetCamera();
    ASSERT_NE(camera, nullptr);
    // The layout is 960 units high, so this is the number of pixels per unit: a viewport 1920
    // pixels high gives 2, and the 56 units above the button's centre become 112 pixels.
    const float scale = camera->ViewportSize().y / 960.0f;
    const float bandTop = GameComposition::MENU_LEVEL_TOP * 960.0f * scale;
    const float bandBottom = GameComposition::MENU_LEVEL_BOTTOM * 960.0f * scale;
    const float playTop = PlayButtonCenter().y - 56.0f * scale;
    // Ties the band to the real button: moving the button up or the band down until they overlap
    // fails here.
    EXPECT_LE(bandBottom, playTop);
    LevelInfo* level = Resolve<LevelController>()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    for (const Building* building : level->Buildings()) {
        const glm::vec3 at = camera->WorldToScreen(building->GetTransform().Position());
        EXPECT_GT(at.y, bandTop) << building->GetGameObject().Name();
        EXPECT_LT(at.y, bandBottom) << building->GetGameObject().Name();
    }
}

TEST_F(GameCompositionTest, TheMenuReachesTheStoreTheRewardBoxAndTheSettings) {
    const auto center = [](UIButton* button) {
        return button->GetGameObject().GetComponent<UIGraphic>()->ScreenCenter();
    };
    // Each row is a round trip that has to end on the menu, since the next button to open sits
    // there. The reward box is left through its continue button.
    const struct {
        UIButton* open;
        const char* node;
        UIButton* close;
    } screens[] = {{_parts.menuBar.storeButton, "Store", _parts.store.closeButton},
                   {_parts.menuBar.settingsButton, "Settings", _parts.settings.closeButton},
                   {_parts.menuBar.fillboxButton, "Fillbox", _parts.fillbox.continueButton}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.node);
        Tap(center(screen.open));
        Run(1.6f);
        EXPECT_EQ(_parts.flow->ActiveNode(), screen.node);
        EXPECT_FALSE(_parts.menuView->IsVisible());
        Tap(center(screen.close));
        Run(1.0f);
        EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    }
}

TEST_F(GameCompositionTest, TheSettingsOpenThePrivacyViewWithAWayBack) {
    const auto center = [](UIButton* button) {
        return button->GetGameObject().GetComponent<UIGraphic>()->ScreenCenter();
    };
    Tap(center(_parts.menuBar.settingsButton));
    Run(0.5f);
    ASSERT_EQ(_parts.flow->ActiveNode(), "Settings");
    // The privacy view lies over the settings and does not change the flow: ActiveNode is still
    // Settings at the end, so it takes IsShown to tell whether the view is open.
    UIPrivacyView* privacy = UIPrivacyView::Instance();
    ASSERT_NE(privacy, nullptr);
    EXPECT_FALSE(privacy->IsShown());
    Tap(center(_parts.settings.privacyButton));
    Run(0.5f);
    EXPECT_TRUE(privacy->IsShown());
    Tap(center(_parts.services.privacy.backButton));
    Run(0.5f);
    EXPECT_FALSE(privacy->IsShown());
    EXPECT_EQ(_parts.flow->ActiveNode(), "Settings");
}

TEST_F(GameCompositionTest, ShippedScreenFlowLoadsWithoutFallback) {
    // The game was loaded by the fixture, so the log already holds what loading had to say. Any
    // message that names the flow file counts as trouble, not just the one about the fallback.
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
    // Kept in double precision and compared for equality, so even one frame of game time passing
    // during the pause is caught.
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
    // 0.9 s is just short of the one second and 0.9 + 0.3 = 1.2 s just past it, so the hold can be
    // neither much shorter nor much longer.
    Run(0.9f);
    EXPECT_TRUE(_parts.playButton->IsWaiting());
    Run(0.3f);
    EXPECT_FALSE(_parts.playButton->IsWaiting()) << "no interstitial is due on the second level";
}

TEST_F(GameCompositionTest, ClosingTheWindowInABattleLeavesItAndWritesTheSave) {
    // The return value tells whether there was a battle to leave; without one, no level_finish
    // event may be written.
    EXPECT_FALSE(App::LeaveBattleOnClose(*_engine)) << "no battle on the menu";
    EXPECT_TRUE(Events("level_finish").empty());
    ASSERT_TRUE(StartBattle());
    PressBack();
    ASSERT_TRUE(_parts.pause.pause->IsPaused()) << "a paused battle is left too";
    const float rating = Rating();

    // As the window's loop ends on a close: no further frame runs before the engine goes.
    EXPECT_TRUE(App::LeaveBattleOnClose(*_engine));
    EXPECT_FALSE(Resolve<GameplayController>()->IsBattleRunning());
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["result"], "leave");
    // Asked for now, since nothing can be resolved once the engine is gone.
    const std::string ratingKey = Resolve<Tessel::Currency::CurrencyManager>()->GetCurrency("Rating")->PrefsKey();
    _engine->SetApplicationPaused(true);
    _engine->DestroyAll();
    _engine.reset();

    // A new object over the same folder, made after the engine has gone, sees just what reached
    // the disk. A missing key reads as -1.
    const Platform::Preferences saved(_prefsDir);
    EXPECT_FLOAT_EQ(saved.GetFloat(ratingKey, -1.0f), rating - 5.0f) << "the leave's cost is on disk";
    _engine = std::make_unique<Platform::Engine>();  // for the fixture's teardown
}

TEST_F(GameCompositionTest, TheBackKeyLeavesEachScreenAsItsOwnButtonDoes) {
    // Presses back on one screen and expects another. An ASSERT inside a lambda returns from the
    // lambda alone, so a wrong starting screen ends this step and the test goes on.
    const auto back = [&](const char* from, const char* to) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        ASSERT_EQ(_parts.flow->ActiveNode(), from);
        PressBack();
        Run(1.6f);  // a win goes on through the full reward box's show
        EXPECT_EQ(_parts.flow->ActiveNode(), to);
    };
    Tap(CenterOf(*_parts.menuBar.storeButton));
    Run(0.5f);
    back("Store", "Menu");
    EXPECT_FALSE(_parts.store.view->IsVisible());

    Tap(CenterOf(*_parts.menuBar.settingsButton));
    Run(0.5f);
    Tap(CenterOf(*_parts.settings.privacyButton));
    Run(0.5f);
    UIView* privacy = _parts.services.privacy.view->GetComponent<UIView>();
    ASSERT_TRUE(privacy->IsVisible());
    PressBack();
    Run(0.5f);
    EXPECT_FALSE(privacy->IsVisible()) << "the privacy view over the settings goes first";
    back("Settings", "Menu");

    ASSERT_TRUE(StartBattle());
    Resolve<EventUIDispatcher>()->Raise("Lose");
    Run(1.0f);
    back("Lose", "Menu");
    // In a battle the back key opens the pause, so a press handled twice, once by the screen and
    // once by the pause, would show here.
    EXPECT_FALSE(_parts.pause.pause->IsPaused()) << "the press that closed a screen opened no pause";

    Run(1.5f);  // the play button waits out a possible interstitial
    ASSERT_TRUE(StartBattle());
    Resolve<EventUIDispatcher>()->Raise("Win");
    Run(1.0f);
    back("Win", "Fillbox");  // one stage: the win filled the box
    back("Fillbox", "Menu");
}

TEST_F(GameCompositionTest, AWinClaimedOnceEnoughBattlesEndedOffersTheRatePrompt) {
    auto* rate = Resolve<Tessel::Rate::RateUs>();
    ASSERT_NE(rate, nullptr);
    // Two ended battles are put in by hand, so the win raised below makes 2 + 1 = 3 and meets the
    // prompt's condition.
    rate->HandleConstraint(Tessel::Rate::RateUs::GAME_ENDED, 2);  // the shipped prompt waits for three
    ASSERT_TRUE(StartBattle());
    Resolve<EventUIDispatcher>()->Raise("Win");
    Run(1.0f);
    ASSERT_TRUE(_parts.win.view->IsVisible());
    // The third battle has ended by now, yet the prompt holds back until the player is on the menu
    // again, past the reward box too.
    EXPECT_FALSE(_parts.services.rate.view->IsVisible());
    ASSERT_TRUE(_parts.win.noThanksButton->Click());
    // The level has one stage, so the win filled the reward box: the way back to the menu leads through it.
    Run(1.6f);
    ASSERT_EQ(_parts.flow->ActiveNode(), "Fillbox");
    EXPECT_FALSE(rate->IsOpen());
    ASSERT_TRUE(_parts.fillbox.noThanksButton->Click());
    Run(0.5f);
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
    EXPECT_TRUE(rate->IsOpen());
    EXPECT_TRUE(_parts.services.rate.view->IsVisible());
}
