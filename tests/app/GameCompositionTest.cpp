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
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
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

        _engine = std::make_unique<Platform::Engine>();
        _engine->Service<Platform::JobSystem>().SetWorkerCount(1);
        _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
        _engine->Service<Platform::Random>().SetSeed(3);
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

    std::unique_ptr<Platform::Engine> _engine;
    GameComposition _parts;

private:
    std::filesystem::path _prefsDir;
    std::optional<std::string> _oldPrefs;
};

TEST_F(GameCompositionTest, TapOnPlayCountsDownStartsTheBattleAndTheBotsFight) {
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
    // Left alone, the player's side only grows; the computer side takes buildings.
    LevelInfo* level = Resolve<LevelController>()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    auto botOwned = [&] {
        int owned = 0;
        for (const Building* building : level->Buildings()) owned += IsBot(building->Owner()) ? 1 : 0;
        return owned;
    };
    const int before = botOwned();
    EXPECT_TRUE(RunUntil(30.0f, [&] { return botOwned() > before; })) << "the bots never captured anything";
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
    Platform::LogCapture log;
    Platform::Engine& engine = *_engine;
    engine.Scenes().LoadScene(MainScene::NAME);
    Frame();
    EXPECT_FALSE(log.Contains("built-in screen flow"));
    EXPECT_EQ(_parts.flow->ActiveNode(), "Menu");
}

}  // namespace
