/*
 * Runs a scene load as one coroutine, whose handle also serves as the guard against starting a
 * second load. StartLoading is the way in, and Loading then moves the bar and lets the scene
 * activate, one step per frame. Loading hides the loading screen only as its last step, so an
 * unknown scene or a failed load leaves it showing.
 */
#include "flow/GameLoader.h"

#include <algorithm>

#include <fmt/format.h>

#include "flow/LevelController.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "services/analytics/IAnalytics.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

GameLoader::GameLoader(Settings settings)
    : _settings(std::move(settings)), _isFirstLevelLoaded([] { return LevelController::IsFirstLoaded(); }) {
    SetTicks(false, false);
}

void GameLoader::Awake() {
    if (_settings.versionText) _settings.versionText->SetText(_settings.versionPrefix + _settings.version);
}

void GameLoader::Start() {
    if (_settings.loadOnStart) StartSceneLoading();
}

void GameLoader::StartSceneLoading() { StartLoading(_settings.mainScene, true); }

void GameLoader::StartLoading(const std::string& sceneName, bool isWaitForFirstLevel) {
    if (IsLoading()) {
        Platform::Log::Warning(ClassName(), "A load is already running; " + sceneName + " is not started");
        return;
    }
    _loading = StartRoutine(Loading(sceneName, isWaitForFirstLevel));
}

void GameLoader::ResetBar() { SetBar(0.0f); }

void GameLoader::DisableLoadingScreen() {
    for (UIView* view : _settings.loadingScreen)
        if (view) view->Hide();
}

void GameLoader::OnTutorCompleted() {
    for (UIView* view : _settings.loadingScreen)
        if (view) view->Show();
}

void GameLoader::SetBar(float value) {
    if (_settings.bar) _settings.bar->SetValue(value);
}

void GameLoader::Report(const char* key, double seconds) {
    // Looked up when reporting: the analytics service comes with the scene being
    // loaded, after this loader was made.
    if (IAnalytics* analytics = GetEngine().GetContainer().Resolve<IAnalytics>())
        analytics->Send(LOADING_TIME_EVENT, {{key, fmt::format("{}", seconds)}});
    else
        Platform::Log::Warning(ClassName(), std::string("No analytics service to report the loading time (") + key +
                                                ") to");
}

// The name is taken by value because the coroutine goes on after StartLoading has returned, when a
// reference could point at a string that is gone.
Platform::Routine GameLoader::Loading(std::string sceneName, bool isWaitForFirstLevel) {
    auto& engine = GetEngine();
    auto& scenes = engine.Scenes();
    const double t0 = engine.GetTime().RealtimeSinceStartup();
    if (Platform::Scene* tutorial = scenes.GetScene(TUTORIAL_SCENE); tutorial && tutorial->IsLoaded()) {
        scenes.UnloadScene(TUTORIAL_SCENE);
        // Its objects go at the end of this frame.
        co_await Platform::NextFrame{};
    }
    if (!scenes.IsRegistered(sceneName)) {
        Platform::Log::Error(ClassName(), "No scene named \"" + sceneName + "\" to load");
        co_return;
    }
    Platform::AsyncOperation& operation = scenes.LoadSceneAsync(sceneName, Platform::LoadSceneMode::Additive);
    // Activation is held back before the first wait, so the scene cannot come in until the loop
    // below allows it.
    operation.SetAllowSceneActivation(false);
    while (!operation.IsDone()) {
        // Loading the scene fills at most four fifths of the bar: a progress of 0.9 shows as 0.72.
        // The rest is filled in one step after the first-level wait.
        SetBar(std::clamp(operation.Progress() * 0.8f, 0.0f, 1.0f));
        // 0.9 is where a prepared load waits to be let in.
        if (operation.Progress() >= 0.9f) operation.SetAllowSceneActivation(true);
        co_await Platform::NextFrame{};
    }
    if (operation.Failed()) {
        Platform::Log::Error(ClassName(), "Loading \"" + sceneName + "\" failed; the loading screen stays");
        co_return;
    }
    Report("scene", engine.GetTime().RealtimeSinceStartup() - t0);
    // A fresh start time keeps the two reports apart: the first covers the tutorial's unloading
    // and the scene load, the second just the wait for the level. Without that wait the second is
    // still sent, with a time near zero.
    const double t1 = engine.GetTime().RealtimeSinceStartup();
    if (isWaitForFirstLevel) co_await Platform::WaitUntil{[this] { return _isFirstLevelLoaded(); }};
    Report("first_level", engine.GetTime().RealtimeSinceStartup() - t1);
    SetBar(1.0f);
    DisableLoadingScreen();
}
