#pragma once
// The window game on top of the main scene: the world pass and camera, touch
// input with aiming arrows, the computer opponents, the services (adverts, rate
// prompt, consent, attribution), and the interface (menu with the play button,
// upgrade cards and the bar of the store, reward box and settings; battle HUD with
// the countdown and the pause control; pause, win and lose screens; store, reward
// box, settings and the welcome-back offer) driven by the screen flow in
// content/ui/flow.json.
#include <vector>

#include "app/ServicesComposition.h"
#include "flow/ContentValidator.h"
#include "ui/UIFillboxLayout.h"
#include "ui/UILoseLayout.h"
#include "ui/UIMenuBarLayout.h"
#include "ui/UIOfflineEarningLayout.h"
#include "ui/UIPauseLayout.h"
#include "ui/UIRewardExtractionLayout.h"
#include "ui/UISettingsLayout.h"
#include "ui/UIStoreLayout.h"
#include "ui/UIUpgradePanelLayout.h"
#include "ui/UIWinLayout.h"

class InputManager;
class UIButton;
class UIScreenFlow;
class UIText;
class UIView;

namespace Platform {
class GameObject;
class Scene;
class SceneManager;
}  // namespace Platform

namespace Tessel::Bot {
class BotInitializator;
}

struct GameComposition {
    static constexpr const char* FLOW_FILE = ContentValidator::SCREEN_FLOW_REFERENCE;
    static constexpr const char* MENU_VIEW = "MenuView";
    static constexpr const char* HUD_VIEW = "HudView";
    static constexpr const char* COUNTDOWN_VIEW = "CountdownView";
    static constexpr const char* PLAY_EVENT = "FindOpponent";
    // Above the world, below the loading screen.
    static constexpr int CANVAS_SORT_ORDER = 10;
    // The band of the screen height, from the top, that shows the level behind the
    // menu: under the title, above the play button, the wallet and the cards (which
    // stay clear of the banner along the bottom).
    static constexpr float MENU_LEVEL_TOP = 0.19f;
    static constexpr float MENU_LEVEL_BOTTOM = 0.535f;

    UIScreenFlow* flow = nullptr;
    UIButton* playButton = nullptr;
    UIButton* pauseButton = nullptr;
    UIView* menuView = nullptr;
    UIView* hudView = nullptr;
    UIView* countdownView = nullptr;
    UIText* countdownText = nullptr;
    UIUpgradePanelLayout upgrades;
    UIWinLayout win;
    UILoseLayout lose;
    UIMenuBarLayout menuBar;
    UIStoreLayout store;
    UIRewardExtractionLayout extraction;
    UIFillboxLayout fillbox;
    UISettingsLayout settings;
    UIOfflineEarningLayout offline;
    UIPauseLayout pause;
    ServicesComposition services;
    // The pieces along the edges that the level is framed clear of: the HUD's in a
    // battle, the menu's around battles (the banner's too, always).
    std::vector<Platform::GameObject*> hudTop;
    Platform::GameObject* menuTop = nullptr;
    Platform::GameObject* menuBottom = nullptr;
    InputManager* input = nullptr;
    Tessel::Bot::BotInitializator* bots = nullptr;

    // Fills a scene with the whole game: the analytics and the services, the main
    // scene's own services, then the world and the interface.
    static GameComposition Build(Platform::Scene& scene);
    // Registers "MainScene" as Build.
    static void Register(Platform::SceneManager& scenes);

private:
    // The world and the interface over a scene the main scene's builder has just filled.
    static GameComposition Install(Platform::Scene& scene, ServicesComposition services);
};
