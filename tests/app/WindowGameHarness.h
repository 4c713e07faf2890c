#pragma once
// The shipped game (real content, a fresh save in a scratch preferences folder)
// as the window runs it, headless: the main scene with the window's composition,
// frames drawn as the window draws them, taps through the touch service.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <memory>

#include "app/GameComposition.h"
#include "app/ScratchPrefs.h"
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

class WindowGameHarness : public ::testing::Test {
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    // Boots the game at `level` (1 = first) with the generator seeded by `seed`,
    // until a level is live.
    void Boot(int level, std::uint64_t seed) {
        _prefs = std::make_unique<App::ScratchPrefs>("compose");
        _log = std::make_unique<Platform::LogCapture>();
        _engine = std::make_unique<Platform::Engine>();
        _engine->Service<Platform::JobSystem>().SetWorkerCount(1);
        _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
        _engine->Service<Platform::Random>().SetSeed(seed);
        auto& prefs = _engine->Service<Platform::Preferences>();
        prefs.SetInt("saved_level_raw", level - 1);
        prefs.SetInt("saved_level_num", level - 1);
        prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, level);
        // Past the first start: the consent screen would cover the menu.
        prefs.SetInt(Tessel::Advertisement::PrivacyConsent::PRIVACY_ACCEPTED_KEY, 1);
        _engine->Scenes().Register(
            MainScene::NAME, [this](Platform::Scene& scene) { _parts = GameComposition::Build(scene); });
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
        _prefs.reset();
    }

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
    // The back key (Escape on a desktop), seen in the next frame.
    void PressBack() {
        _engine->Service<Platform::Keyboard>().InjectPress(SDLK_ESCAPE);
        Frame();
    }

    // Runs before every frame (a test may stand in for the window's timing here).
    virtual void BeforeFrame() {}

    std::unique_ptr<App::ScratchPrefs> _prefs;
    std::unique_ptr<Platform::LogCapture> _log;
    std::unique_ptr<Platform::Engine> _engine;
    GameComposition _parts;
};
