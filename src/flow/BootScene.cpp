/*
 * Builds the loading screen in code and hands its parts to the loader that drives them. Everything
 * hangs under one canvas object, which also carries the GameLoader. Register ties Build to the
 * scene's name, so the scene manager can run it when that scene is wanted.
 */
#include "flow/BootScene.h"

#include "flow/GameLoader.h"
#include "platform/AppInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace BootScene {

namespace {
// Above the game's own screens.
constexpr int LOADING_SORT_ORDER = 100;
}

void Build(Platform::Scene& scene) {
    Platform::Engine& engine = scene.GetEngine();
    // A named local, so it lasts until Build returns and spans every object and component made
    // below.
    Platform::BuildScope build(engine);
    Platform::GameObject& root = scene.CreateGameObject("LoadingCanvas");
    root.AddComponent<UICanvas>(LOADING_SORT_ORDER);

    Platform::GameObject& screen = root.CreateChild("LoadingScreen");
    // Half of the 540 by 960 panel. The title, bar and version are children of this object, so
    // their positions are offsets from this point.
    screen.GetTransform().SetLocalPosition({270.0f, 480.0f, 0.0f});
    UIView& view = screen.AddComponent<UIView>(UIViewAnimation::Fade, 0.4f);
    auto& panel = screen.AddComponent<UIImage>();
    panel.SetSize({540.0f, 960.0f});
    panel.SetColor({0.12f, 0.13f, 0.16f, 1.0f});

    Platform::GameObject& title = screen.CreateChild("Title");
    title.GetTransform().SetLocalPosition({0.0f, -120.0f, 0.0f});
    auto& titleText = title.AddComponent<UIText>("TESSEL", 64.0f);
    titleText.SetBold(true);

    Platform::GameObject& barObject = screen.CreateChild("Bar");
    barObject.GetTransform().SetLocalPosition({0.0f, 120.0f, 0.0f});
    auto& bar = barObject.AddComponent<UISlider>();
    bar.SetSize({360.0f, 22.0f});

    Platform::GameObject& versionObject = screen.CreateChild("Version");
    versionObject.GetTransform().SetLocalPosition({0.0f, 440.0f, 0.0f});
    auto& version = versionObject.AddComponent<UIText>("", 22.0f);
    version.SetColor({1.0f, 1.0f, 1.0f, 0.6f});

    // The loader comes last because its settings point at the view, bar and text created above.
    GameLoader::Settings settings;
    settings.loadingScreen = {&view};
    settings.bar = &bar;
    settings.versionText = &version;
    settings.version = engine.Service<Platform::AppInfo>().Version();
    settings.loadOnStart = true;
    root.AddComponent<GameLoader>(settings);
}

void Register(Platform::SceneManager& scenes) { scenes.Register(NAME, &Build); }

}  // namespace BootScene
