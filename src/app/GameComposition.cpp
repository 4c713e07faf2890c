#include "app/GameComposition.h"

#include <string>

#include "app/GameScene.h"
#include "app/replay/ReplayFolder.h"
#include "app/replay/ReplayRecorder.h"
#include "bots/BotInitializator.h"
#include "bots/v3/BotV3Rig.h"
#include "control/CameraController_v2.h"
#include "control/InputManager.h"
#include "control/TargetArrow.h"
#include "flow/MainScene.h"
#include "flow/UIFirstLevelHandler.h"
#include "platform/AssetCatalogue.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "services/analytics/AppAnalytics.h"
#include "services/analytics/IAnalytics.h"
#include "services/settings/UISettings.h"
#include "ui/UICountdown.h"
#include "ui/UIFillboxView.h"
#include "ui/UIFramingArea.h"
#include "ui/UILevel.h"
#include "ui/UIPause.h"
#include "ui/UIPlayersLeftBalance.h"
#include "ui/UIProgressBar.h"
#include "ui/UIStore.h"
#include "ui/UITestAdvert.h"
#include "ui/UIWaitForPlayersTextAnimation.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIEventButton.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIInputSystem.h"
#include "ui/toolkit/UIScreenFlow.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using namespace UIWinLoseParts;

constexpr const char* COMPONENT = "GameComposition";
constexpr glm::vec2 REFERENCE{540.0f, 960.0f};
constexpr glm::vec2 CENTER = REFERENCE * 0.5f;
constexpr glm::vec4 SCRIM{0.04f, 0.05f, 0.08f, 0.62f};
constexpr glm::vec4 BAR_BACK{0.0f, 0.0f, 0.0f, 0.45f};
constexpr glm::vec4 PLAY_GREEN{0.24f, 0.74f, 0.38f, 1.0f};

UIView& AddView(Platform::GameObject& canvas, const std::string& name, float duration) {
    Platform::GameObject& object = Anchor(AddObject(canvas, name, CENTER), UIAnchorPoint::Center);
    return object.AddComponent<UIView>(UIViewAnimation::Fade, duration);
}

// A dim veil from `innerEdge` (canvas units from the anchor point) out to the window's edge.
void AddVeil(Platform::GameObject& piece, const std::string& name, UIAnchorPoint point, float innerEdge) {
    UIImage& veil = AddPanel(piece, name, {0, 0}, REFERENCE, SCRIM, 0.0f);
    veil.SetRaycastTarget(false);
    veil.GetGameObject().AddComponent<UIAnchor>(point, glm::vec2(0.0f, innerEdge), UIAnchorArea::Safe,
                                                UIAnchorFill::OutToEdge);
}

// Menu: the bar of the store, reward box and settings along the top, the level's
// caption, the level itself in the band under it, the play button, the upgrade
// cards with the wallet along the bottom.
void BuildMenu(Platform::GameObject& canvas, GameComposition& parts) {
    parts.menuView = &AddView(canvas, GameComposition::MENU_VIEW, 0.2f);
    Platform::GameObject& menu = parts.menuView->GetGameObject();
    // The band that shows the level stays clear; above and below it veils reach
    // out to the window's edges.
    const float bandTop = GameComposition::MENU_LEVEL_TOP * REFERENCE.y;
    const float bandBottom = GameComposition::MENU_LEVEL_BOTTOM * REFERENCE.y;
    Platform::GameObject& top = Anchor(AddObject(menu, "MenuTop", {0, -CENTER.y}), UIAnchorPoint::Top);
    AddVeil(top, "MenuScrimTop", UIAnchorPoint::Top, bandTop);
    parts.menuBar = UIMenuBarLayout::Build(top);

    Platform::GameObject& caption = AddObject(top, "LevelCaption", {0, 140});
    UIText& captionText = caption.AddComponent<UIText>("", 52.0f);
    captionText.SetBold(true);
    captionText.SetSize({500, 64});
    caption.AddComponent<UILevel>("LEVEL ");

    Platform::GameObject& bottom =
        Anchor(AddObject(menu, "MenuBottom", {0, CENTER.y}), UIAnchorPoint::Bottom);
    AddVeil(bottom, "MenuScrimBottom", UIAnchorPoint::Bottom, bandBottom - REFERENCE.y);
    parts.menuTop = &top;
    parts.menuBottom = &bottom;
    Button play = AddButton(bottom, "PlayButton", {0, -388}, {320, 112}, PLAY_GREEN, "PLAY", 52.0f, false);
    play.image->SetSprite("button_base");
    play.image->SetCornerRadius(0.0f);
    play.object->AddComponent<UIEventButton>(GameComposition::PLAY_EVENT);
    parts.playButton = play.button;

    parts.upgrades = UIUpgradePanelLayout::Build(bottom, {0, -152});
    // A new player meets the battle first; the shop opens from the second level.
    if (parts.upgrades.panel)
        menu.AddComponent<UIFirstLevelHandler>().SetObjects({parts.upgrades.panel}, {});
}

// HUD: along the top edge the forces bar and, under it on one row, the
// enemies-left counter; the pause control in the top right corner. The battle is
// framed below them (GameComposition::BattleArea).
void BuildHud(Platform::GameObject& canvas, GameComposition& parts) {
    parts.hudView = &AddView(canvas, GameComposition::HUD_VIEW, 0.2f);
    Platform::GameObject& hud = parts.hudView->GetGameObject();
    Platform::GameObject& top = Anchor(AddObject(hud, "HudTop", {0, -CENTER.y}), UIAnchorPoint::Top);
    AddPanel(top, "ForcesBack", {0, 28}, {496, 32}, BAR_BACK, 10.0f).SetRaycastTarget(false);
    Platform::GameObject& bar = AddObject(top, "ForcesBar", {0, 28});
    bar.AddComponent<UIHorizontalLayout>(glm::vec2(484, 22));
    bar.AddComponent<UIProgressBar>();

    UISlider& slider = AddObject(top, "EnemiesSlider", {-150, 64}).AddComponent<UISlider>();
    slider.SetSize({150, 10});
    slider.SetRaycastTarget(false);
    UIText& left = AddText(top, "EnemiesLeft", {70, 64}, "", 26.0f, WHITE, true);
    left.SetSize({260, 32});
    AddObject(top, "EnemiesCounter", {0, 0}).AddComponent<UIPlayersLeftBalance>(&slider, &left);
    Platform::GameObject& corner =
        Anchor(AddObject(hud, "HudCorner", {CENTER.x, -CENTER.y}), UIAnchorPoint::TopRight);
    parts.pauseButton = &UIPauseLayout::AddPauseButton(corner, {-40, 70});
    parts.hudTop = {&top, &corner};
}

// The countdown in the middle: waiting dots, then "GO!", then "Started".
void BuildCountdown(Platform::GameObject& canvas, GameComposition& parts) {
    parts.countdownView = &AddView(canvas, GameComposition::COUNTDOWN_VIEW, 0.15f);
    Platform::GameObject& countdown = parts.countdownView->GetGameObject();
    UIText& waiting = AddText(countdown, "Waiting", {0, -160}, "", 34.0f, {0.8f, 0.84f, 0.92f, 1.0f}, true);
    waiting.SetSize({460, 44});
    waiting.GetGameObject().AddComponent<UIWaitForPlayersTextAnimation>(&waiting, 0.25f);
    Platform::GameObject& timer = AddObject(countdown, "Timer", {0, 0});
    parts.countdownText = &timer.AddComponent<UIText>("", 140.0f);
    parts.countdownText->SetBold(true);
    parts.countdownText->SetSize({460, 160});
    parts.countdownText->SetColor(GOLD);
    countdown.AddComponent<UICountdown>(&timer.GetTransform(), parts.countdownText);
}

void BuildFlow(Platform::Scene& scene, GameComposition& parts) {
    Platform::Engine& engine = scene.GetEngine();
    parts.flow = &scene.CreateGameObject("ScreenFlow").AddComponent<UIScreenFlow>();
    parts.flow->RegisterView(GameComposition::MENU_VIEW, *parts.menuView);
    parts.flow->RegisterView(GameComposition::HUD_VIEW, *parts.hudView);
    parts.flow->RegisterView(GameComposition::COUNTDOWN_VIEW, *parts.countdownView);
    if (parts.win.view) parts.flow->RegisterView(UIWinLayout::VIEW_NAME, *parts.win.view);
    if (parts.lose.view) parts.flow->RegisterView(UILoseLayout::VIEW_NAME, *parts.lose.view);
    if (parts.store.view) parts.flow->RegisterView(UIStoreLayout::VIEW_NAME, *parts.store.view);
    if (parts.fillbox.view) parts.flow->RegisterView(UIFillboxLayout::VIEW_NAME, *parts.fillbox.view);
    if (parts.settings.view) parts.flow->RegisterView(UISettingsLayout::VIEW_NAME, *parts.settings.view);

    std::string error;
    auto graph = engine.Service<Platform::AssetCatalogue>().Load(GameComposition::FLOW_FILE, error);
    if (graph && parts.flow->LoadGraph(*graph, GameComposition::FLOW_FILE, error)) return;
    // Without the file the game stays playable on the same graph built in code.
    Platform::Log::Error(COMPONENT, error + " (using the built-in screen flow)");
    UIScreenFlow& flow = *parts.flow;
    flow.AddNode("Menu", {GameComposition::MENU_VIEW});
    flow.AddNode("Search", {GameComposition::HUD_VIEW, GameComposition::COUNTDOWN_VIEW});
    flow.AddNode("Countdown", {GameComposition::HUD_VIEW, GameComposition::COUNTDOWN_VIEW});
    flow.AddNode("Game", {GameComposition::HUD_VIEW});
    flow.AddNode("Win", {UIWinLayout::VIEW_NAME});
    flow.AddNode("Lose", {UILoseLayout::VIEW_NAME});
    flow.AddNode("Store", {UIStoreLayout::VIEW_NAME});
    flow.AddNode("Settings", {UISettingsLayout::VIEW_NAME});
    flow.AddNode("Fillbox", {UIFillboxLayout::VIEW_NAME});
    flow.AddTransition("Menu", GameComposition::PLAY_EVENT, "Search");
    flow.AddTransition("Search", "Loaded", "Countdown");
    flow.AddTransition(UIScreenFlow::ANY_NODE, "Started", "Game");
    flow.AddTransition(UIScreenFlow::ANY_NODE, "Win", "Win");
    flow.AddTransition(UIScreenFlow::ANY_NODE, "Lose", "Lose");
    flow.AddTransition("Menu", UIMenuBarLayout::OPEN_STORE_EVENT, "Store");
    flow.AddTransition("Menu", UIMenuBarLayout::OPEN_SETTINGS_EVENT, "Settings");
    flow.AddTransition("Store", UIStore::CLOSE_EVENT, "Menu");
    flow.AddTransition("Settings", UIStore::CLOSE_EVENT, "Menu");
    flow.AddTransition(UIScreenFlow::ANY_NODE, "OpenFillbox", "Fillbox");
    flow.AddTransition(UIScreenFlow::ANY_NODE, "ToMenu", "Menu");
    flow.SetStartNode("Menu");
}

// The level is framed below the HUD and above the banner in a battle, between the
// menu's top and bottom pieces around battles, whatever the window's shape.
void AddFramingArea(Platform::GameObject& canvas, Platform::Camera& camera, GameComposition& parts) {
    using Edge = UIFramingArea::Edge;
    using During = UIFramingArea::During;
    UIFramingArea& area = canvas.AddComponent<UIFramingArea>();
    UICanvas& screens = *canvas.GetComponent<UICanvas>();
    for (Platform::GameObject* piece : parts.hudTop) area.Reserve(screens, *piece, Edge::Top, During::Battle);
    if (parts.menuTop) area.Reserve(screens, *parts.menuTop, Edge::Top, During::AroundBattle);
    if (parts.menuBottom) area.Reserve(screens, *parts.menuBottom, Edge::Bottom, During::AroundBattle);
    if (UITestAdvert* advert = parts.services.testAdvert)
        if (Platform::GameObject* banner = advert->GetParts().banner)
            area.Reserve(*advert->GetComponent<UICanvas>(), *banner, Edge::Bottom, During::Both);
    if (auto* framing = camera.GetComponent<CameraController_v2>()) framing->SetFramingArea(&area);
}

}  // namespace

GameComposition GameComposition::Install(Platform::Scene& scene, ServicesComposition services) {
    Platform::Engine& engine = scene.GetEngine();
    GameComposition parts;
    parts.services = services;
    Platform::Camera& camera = GameScene::Install(scene);

    Platform::BuildScope build(engine);
    // The bots wake before the level is announced, so they hear of every level.
    parts.bots = &Tessel::Bot::V3::BotV3Rig::Create(scene);

    // Every battle leaves a replay in the replays folder next to the preferences in use.
    auto* store = engine.GetContainer().Resolve<Platform::Preferences>();
    App::ReplayRecorder::Add(scene, App::REPLAY_FROM_WINDOW)
        .SetFolder(
            App::ReplayFolderNextTo((store ? *store : engine.Service<Platform::Preferences>()).FilePath()));

    // The arrows are drawn from the input's selection, so they come first.
    Platform::GameObject& input = scene.CreateGameObject("Input");
    input.AddComponent<TargetArrow>();
    parts.input = &input.AddComponent<InputManager>();

    engine.Service<UIInputSystem>();
    Platform::GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<UICanvas>(CANVAS_SORT_ORDER);
    BuildMenu(canvas, parts);
    BuildHud(canvas, parts);
    BuildCountdown(canvas, parts);
    parts.win = UIWinLayout::Build(canvas, CENTER);
    parts.lose = UILoseLayout::Build(canvas, CENTER);
    parts.pause = UIPauseLayout::Build(canvas, CENTER, parts.pauseButton);
    engine.GetContainer().Bind(*parts.pause.pause);
    parts.store = UIStoreLayout::Build(canvas, CENTER);
    parts.settings = UISettingsLayout::Build(canvas, CENTER, engine.GetContainer().Resolve<UISettings>());
    parts.fillbox = UIFillboxLayout::Build(canvas, CENTER, nullptr);
    // Overlays, in the order they stack: the won skin over the box, the offer over both.
    parts.extraction = UIRewardExtractionLayout::Build(canvas, CENTER);
    parts.fillbox.screen->SetExtraction(parts.extraction.screen);
    parts.offline = UIOfflineEarningLayout::Build(canvas, CENTER);
    parts.services.AddScreens(scene, canvas, parts.playButton);
    BuildFlow(scene, parts);
    AddFramingArea(canvas, camera, parts);
    return parts;
}

namespace {
// The app analytics file lives next to the preferences in use, so a scratch store
// (screenshots, tests) never writes into the player's folder. Bound before the
// main scene is built, so the battle controller reports to it.
void AddAnalytics(Platform::Scene& scene) {
    Platform::Engine& engine = scene.GetEngine();
    Platform::Container& container = engine.GetContainer();
    if (container.Resolve<IAnalytics>()) return;
    Platform::Preferences* store = container.Resolve<Platform::Preferences>();
    if (!store) store = &engine.Service<Platform::Preferences>();
    Platform::BuildScope build(engine);  // kept across loads must be set before it wakes
    Platform::GameObject& object = scene.CreateGameObject("AppAnalytics");
    auto& analytics = object.AddComponent<AppAnalytics>();
    analytics.SetFile(store->FilePath().parent_path() / AppAnalytics::FILE_NAME);
    analytics.SetKeptAcrossSceneLoads(true);
    container.Bind<IAnalytics>(analytics);
}
}  // namespace

GameComposition GameComposition::Build(Platform::Scene& scene) {
    AddAnalytics(scene);
    ServicesComposition services = ServicesComposition::AddServices(scene);
    MainScene::Build(scene);
    return Install(scene, services);
}

void GameComposition::Register(Platform::SceneManager& scenes) {
    scenes.Register(MainScene::NAME, [](Platform::Scene& scene) { Build(scene); });
}
