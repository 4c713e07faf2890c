#pragma once
// The shipped game (real content, a fresh save) as the window runs it, headless,
// for tests that drive the whole game: frames drawn as the window draws them,
// taps through the touch service, and the composition's parts at hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/GameComposition.h"
#include "battlefield/FighterGroupsSystem.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/MainScene.h"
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
#include "services/ads/PrivacyConsent.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIGraphic.h"

namespace ShippedGame {

inline constexpr float STEP = 1.0f / 60.0f;

class ShippedGameTest : public ::testing::Test {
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
        Prepare(*_engine);
        _engine->Scenes().Register(MainScene::NAME,
                                   [this](Platform::Scene& scene) { _parts = GameComposition::Build(scene); });
        _engine->Scenes().LoadScene(MainScene::NAME);
        ASSERT_TRUE(RunUntil(5.0f, [this] {
            auto* levels = Resolve<LevelController>();
            return levels && levels->CurrentLevel();
        })) << "no level became live";
    }

    void TearDown() override {
        if (_engine) _engine->DestroyAll();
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

    // Changes the start (the saved game, the window) before the main scene is built.
    virtual void Prepare(Platform::Engine&) {}

    template <class T>
    T* Resolve() {
        return _engine->GetContainer().Resolve<T>();
    }

    // Frames drawn as the window draws them, so the canvas fits the viewport.
    void Frame() {
        BeforeFrame();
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
    void PressBack() {
        _engine->Service<Platform::Keyboard>().InjectPress(SDLK_ESCAPE);
        Frame();
    }
    bool StartBattle() {
        Tap(PlayButtonCenter());
        auto* gameplay = Resolve<GameplayController>();
        return RunUntil(6.0f, [&] { return gameplay->IsBattleRunning(); });
    }
    // Runs before every frame (a test may stand in for the window's timing here).
    virtual void BeforeFrame() {}

    std::unique_ptr<Platform::LogCapture> _log;
    std::unique_ptr<Platform::Engine> _engine;
    GameComposition _parts;

    std::filesystem::path _prefsDir;

private:
    std::optional<std::string> _oldPrefs;
};

}  // namespace ShippedGame
