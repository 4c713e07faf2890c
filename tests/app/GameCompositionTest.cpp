#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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
#include "platform/Camera.h"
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
#include "platform/Transform.h"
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
        _engine->Scenes().Register(MainScene::NAME, [this](Platform::Scene& scene) {
            MainScene::Build(scene);
            _parts = GameComposition::Install(scene);
        });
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
    glm::vec2 PlayButtonCenter() const {
        const auto* graphic = _parts.playButton->GetGameObject().GetComponent<UIGraphic>();
        return graphic->ScreenCenter();
    }

    std::unique_ptr<Platform::LogCapture> _log;
    std::unique_ptr<Platform::Engine> _engine;
    GameComposition _parts;

private:
    std::filesystem::path _prefsDir;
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

// Behind the menu the level fills the band between the title and the play button:
// nothing of it runs under the title, the wallet or the cards.
TEST_F(GameCompositionTest, TheMenuShowsTheLevelBetweenTheTitleAndThePlayButton) {
    Run(1.5f);  // the framing has settled
    const Platform::Camera* camera = _engine->Service<Platform::RendererService>().Get().GetCamera();
    ASSERT_NE(camera, nullptr);
    const float scale = camera->ViewportSize().y / 960.0f;
    const float bandTop = GameComposition::MENU_LEVEL_TOP * 960.0f * scale;
    const float bandBottom = GameComposition::MENU_LEVEL_BOTTOM * 960.0f * scale;
    const float playTop = PlayButtonCenter().y - 56.0f * scale;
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

TEST_F(GameCompositionTest, ShippedScreenFlowLoadsWithoutFallback) {
    EXPECT_FALSE(_log->Contains("built-in screen flow"));
    EXPECT_FALSE(_log->Contains(GameComposition::FLOW_FILE));
}

}  // namespace
