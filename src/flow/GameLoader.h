#pragma once
// The boot scene's loader: loads the game scene next to the boot scene while a
// loading bar moves, holds the scene's activation until its load is ready, waits
// (optionally) until the first level has been built, reports both waits as
// "loading_time", then hides the loading screen. A tutorial scene still open is
// unloaded first.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

class UISlider;
class UIText;
class UIView;

class GameLoader : public Platform::Component {
public:
    static constexpr const char* MAIN_SCENE = "MainScene";
    static constexpr const char* TUTORIAL_SCENE = "TutorialScene";
    static constexpr const char* LOADING_TIME_EVENT = "loading_time";

    struct Settings {
        std::vector<UIView*> loadingScreen;
        std::string mainScene = MAIN_SCENE;
        UISlider* bar = nullptr;
        UIText* versionText = nullptr;
        std::string versionPrefix = "v";
        std::string version;            // the application's version string
        bool loadOnStart = false;       // the boot scene starts loading by itself
    };

    explicit GameLoader(Settings settings);

    void StartSceneLoading();
    void StartLoading(const std::string& sceneName, bool isWaitForFirstLevel);
    void ResetBar();
    void DisableLoadingScreen();
    void OnTutorCompleted();

    // What "the first level is built" means; the level controller's flag unless replaced.
    void SetFirstLevelCheck(std::function<bool()> check) { _isFirstLevelLoaded = std::move(check); }
    bool IsLoading() const { return IsRoutineRunning(_loading); }

protected:
    void Awake() override;
    void Start() override;

private:
    Platform::Routine Loading(std::string sceneName, bool isWaitForFirstLevel);
    void SetBar(float value);
    void Report(const char* key, double seconds);

    Settings _settings;
    std::function<bool()> _isFirstLevelLoaded;
    Platform::RoutineHandle _loading = 0;
};
