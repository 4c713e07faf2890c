#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameComposition.h"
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

constexpr float STEP = 1.0f / 60.0f;

// The shipped game (real content, a fresh save) as the window runs it, headless.
class GameCompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TESSEL_PREFS_DIR")) _oldPrefs = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-compose-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _prefsDir = pattern;
        setenv("TESSEL_PREFS_DIR", _prefsDir.c_str(), 1);

        _log = std::make_unique<Platform::LogCapture>();
        _engine = std::make_unique<Platform::Engine>();
        _engine->Service<Platform::JobSystem>().SetWorkerCount(1);
        _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
        _engine->Service<Platform::Random>().SetSeed(3);
        // The second level: the very first one plays a deliberately idle opponent.
        auto& prefs = _engine->Service<Platform::Preferences>();
        prefs.SetInt("saved_level_raw", 1);
        prefs.SetInt("saved_level_num", 1);
        prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, 2);
        // Past the first start: the consent screen would cover the menu.
        prefs.SetInt(Tessel::Advertisement::PrivacyConsent::PRIVACY_ACCEPTED_KEY, 1);
        _engine->Scenes().Register(MainScene::NAME,
                                   [this](Platform::Scene& scene) { _parts = GameComposition::Build(scene); });
        _engine->Scenes().LoadScene(MainScene::NAME);
        ASSERT_TRUE(RunUntil(5.0f, [this] {
            auto* levels = Resolve<LevelController>();
            return levels && levels->CurrentLevel();
        })) << "no level became live";
    }

    void TearDown() override {
        _engine->DestroyAll();
        _engine.reset();
        _log.reset();
        FighterGroupsSystem::Clear();
        if (_oldPrefs)
            setenv("TESSEL_PREFS_DIR", _oldPrefs->c_str(), 1);
        else
            unsetenv("TESSEL_PREFS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(_prefsDir, ignored);
    }

    template <class T>
    T* Resolve() {
        return _engine->GetContainer().Resolve<T>();
    }

    // Frames drawn as the window draws them, so the canvas fits the viewport.
    void Frame() {
        Platform::Renderer& renderer = _engine->Service<Platform::RendererService>().Get();
        renderer.BeginFrame();
        _engine->Tick(STEP);
        renderer.EndFrame();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / STEP + 0.5f); ++i) Frame();
    }
    template <class Pred>
    bool RunUntil(float seconds, Pred done) {
        for (int i = 0; i < static_cast<int>(seconds / STEP); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    void Tap(glm::vec2 at) {
        Platform::Touch& touch = _engine->Service<Platform::Touch>();
        touch.InjectDown(1, at);
        Frame();
        touch.InjectUp(1, at);
        Frame();
        Frame();
    }
    static glm::vec2 CenterOf(const UIButton& button) {
        return button.GetGameObject().GetComponent<UIGraphic>()->ScreenCenter();
    }
    glm::vec2 PlayButtonCenter() const { return CenterOf(*_parts.playButton); }
    bool StartBattle() {
        Tap(PlayButtonCenter());
        auto* gameplay = Resolve<GameplayController>();
        return RunUntil(6.0f, [&] { return gameplay->IsBattleRunning(); });
    }
    void PressBack() {
        _engine->Service<Platform::Keyboard>().InjectPress(SDLK_ESCAPE);
        Frame();
    }
    float Rating() { return Resolve<Tessel::Currency::CurrencyManager>()->GetCurrency("Rating")->Amount(); }
    std::vector<nlohmann::json> Events(const std::string& name) {
        Analytic::SendBufferForce();
        std::vector<nlohmann::json> found;
        for (const auto& record : ReadJsonLines(_prefsDir / "analytics.jsonl"))
            if (record["name"] == name) found.push_back(record["parameters"]);
        return found;
    }

    std::unique_ptr<Platform::LogCapture> _log;
    std::unique_ptr<Platform::Engine> _engine;
    GameComposition _parts;

    std::filesystem::path _prefsDir;

private:
    std::optional<std::string> _oldPrefs;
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
