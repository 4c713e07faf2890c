#pragma once
// The main scene run headless with the screens on a canvas, driven by a screen
// flow as the game drives them: "Win" and "Lose" show their screens, "ToMenu" goes
// back to the menu with the upgrade panel and its bar, which opens the store and
// the settings; "OpenFillbox" shows the reward box; the reward-extraction screen
// and the welcome-back offer show themselves. Adverts come from the empty adapter
// with the given debug settings, or from the mediation adapter over the simulated
// network with its settings; advert analytics go to a file in the harness's folder.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "flow/BattleHarness.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "progression/IFillboxState.h"
#include "progression/MetaController.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "services/ads/EmptyAdAdapter.h"
#include "services/ads/MediationRig.h"
#include "services/analytics/AppAnalytics.h"
#include "services/settings/UISettings.h"
#include "ui/UIFillboxLayout.h"
#include "ui/UIFillboxView.h"
#include "ui/UILoseLayout.h"
#include "ui/UIMenuBarLayout.h"
#include "ui/UIOfflineEarningLayout.h"
#include "ui/UIRewardExtractionLayout.h"
#include "ui/UISettingsLayout.h"
#include "ui/UIStore.h"
#include "ui/UIStoreLayout.h"
#include "ui/UIUpgradePanelLayout.h"
#include "ui/UIWinLayout.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIInputSystem.h"
#include "ui/toolkit/UIScreenFlow.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace ScreensTest {

// A level of two stages: the player and one bot, a neutral between them.
inline BattleTest::LevelFiles TwoStageLevels() {
    using namespace BattleTest;
    auto stage = [](const std::string& suffix) {
        return StageJson({BuildingJson("P" + suffix, 0, -5), BuildingJson("N" + suffix, 0, 0, 5),
                          BuildingJson("B" + suffix, 0, 5)},
                         "P" + suffix, {"B" + suffix});
    };
    return MakeLevelList({{"levels/plain.json", LevelJson("plain", {stage("0"), stage("1")})}});
}

// A reward box that never fills, for tests of what happens without it.
struct NeverFullFillbox : IFillboxState {
    bool IsFull() const override { return false; }
};

struct AdEvent {
    std::string name, adType, placement, result;
};

class ScreensHarness {
public:
    static constexpr const char* MENU = "Menu";

    explicit ScreensHarness(Tessel::Advertisement::EmptyAdAdapter::Settings ads = {})
        : battle(TwoStageLevels()), _adSettings(ads) {}
    explicit ScreensHarness(Tessel::Advertisement::SimulatedNetworkSettings network)
        : battle(TwoStageLevels()), _network(network) {}

    // Starts (or restarts) the game and puts the screens up on the menu.
    // A reward box given here is bound before the screens are injected.
    void Boot(IFillboxState* fillbox = nullptr) {
        battle.Boot();
        Platform::Engine& engine = battle.GetEngine();
        Platform::BuildScope scope(engine);
        Platform::Container& container = engine.GetContainer();

        if (_network) {
            mediation = MediationRig::Add(engine, *_network, battle.PrefsDir());
            ads = mediation.ads;
        } else {
            Platform::GameObject& adsObject = engine.CreateGameObject("Advertisement");
            adapter = &adsObject.AddComponent<Tessel::Advertisement::EmptyAdAdapter>();
            adapter->Configure(_adSettings);
            ads = &adsObject.AddComponent<Tessel::Advertisement::Advertisement>();
            Tessel::Advertisement::AdvertisementSettings settings;
            settings.enableEmptyAdapter = true;
            ads->Configure(settings);
            ads->AddAdapter(*adapter, Tessel::Advertisement::AdvType::Empty);
            container.Bind(*ads);
        }

        appAnalytics = &engine.CreateGameObject("AppAnalytics").AddComponent<AppAnalytics>();
        appAnalytics->SetFile(AnalyticsFile());
        appAnalytics->SetClock([] { return 0.0; });

        if (fillbox) container.Bind<IFillboxState>(*fillbox);

        engine.Service<UIInputSystem>();
        Platform::GameObject& canvasObject = engine.CreateGameObject("Canvas");
        canvas = &canvasObject;
        // Above every layer of the world pass.
        canvasObject.AddComponent<UICanvas>(100);
        Platform::GameObject& menu = canvasObject.CreateChild("MenuView");
        menuView = &menu.AddComponent<UIView>(UIViewAnimation::Fade, 0.2f);
        panel = UIUpgradePanelLayout::Build(menu, {270, 820});
        Platform::GameObject& top = menu.CreateChild("MenuTop");
        top.GetTransform().SetLocalPosition({270, 0, 0});
        menuBar = UIMenuBarLayout::Build(top);
        win = UIWinLayout::Build(canvasObject, {270, 480});
        lose = UILoseLayout::Build(canvasObject, {270, 480});
        store = UIStoreLayout::Build(canvasObject, {270, 480});
        settingsScreen = UISettingsLayout::Build(canvasObject, {270, 480}, container.Resolve<UISettings>());
        box = UIFillboxLayout::Build(canvasObject, {270, 480}, nullptr);
        extraction = UIRewardExtractionLayout::Build(canvasObject, {270, 480});
        box.screen->SetExtraction(extraction.screen);
        offline = UIOfflineEarningLayout::Build(canvasObject, {270, 480});

        flow = &engine.CreateGameObject("ScreenFlow").AddComponent<UIScreenFlow>();
        flow->RegisterView("MenuView", *menuView);
        flow->RegisterView(UIWinLayout::VIEW_NAME, *win.view);
        flow->RegisterView(UILoseLayout::VIEW_NAME, *lose.view);
        flow->RegisterView(UIStoreLayout::VIEW_NAME, *store.view);
        flow->RegisterView(UISettingsLayout::VIEW_NAME, *settingsScreen.view);
        flow->RegisterView(UIFillboxLayout::VIEW_NAME, *box.view);
        flow->AddNode(MENU, {"MenuView"});
        flow->AddNode("Game", {});
        flow->AddNode("Win", {UIWinLayout::VIEW_NAME});
        flow->AddNode("Lose", {UILoseLayout::VIEW_NAME});
        flow->AddNode("Fillbox", {UIFillboxLayout::VIEW_NAME});
        flow->AddNode("Store", {UIStoreLayout::VIEW_NAME});
        flow->AddNode("Settings", {UISettingsLayout::VIEW_NAME});
        flow->AddTransition(UIScreenFlow::ANY_NODE, "Started", "Game");
        flow->AddTransition(UIScreenFlow::ANY_NODE, "Win", "Win");
        flow->AddTransition(UIScreenFlow::ANY_NODE, "Lose", "Lose");
        flow->AddTransition(UIScreenFlow::ANY_NODE, "OpenFillbox", "Fillbox");
        flow->AddTransition(MENU, UIMenuBarLayout::OPEN_STORE_EVENT, "Store");
        flow->AddTransition(MENU, UIMenuBarLayout::OPEN_SETTINGS_EVENT, "Settings");
        flow->AddTransition("Store", UIStore::CLOSE_EVENT, MENU);
        flow->AddTransition("Settings", UIStore::CLOSE_EVENT, MENU);
        flow->AddTransition(UIScreenFlow::ANY_NODE, "ToMenu", MENU);
        flow->SetStartNode(MENU);
    }

    // Closing the app: buffered analytics and the store reach the disk.
    void Shutdown() { battle.Shutdown(); }

    // Starts a battle and ends it as the completion check would.
    ::testing::AssertionResult FinishBattle(const char* outcome) {
        if (!battle.StartBattle()) return ::testing::AssertionFailure() << "the battle did not start";
        battle.Dispatcher().Raise(outcome);
        battle.Run(0.5f);
        if (battle.Controller().IsBattleRunning()) return ::testing::AssertionFailure() << "still running";
        return ::testing::AssertionSuccess();
    }

    // Leaves the finish screen through `button` and waits until the level is live again.
    ::testing::AssertionResult Leave(UIButton& button) {
        if (!button.Click()) return ::testing::AssertionFailure() << "the button is not clickable";
        battle.Run(1.0f);
        if (flow->ActiveNode() != MENU) return ::testing::AssertionFailure() << "still on " << flow->ActiveNode();
        return ::testing::AssertionSuccess();
    }

    Tessel::Currency::Currency& Soft() {
        return *battle.GetEngine().GetContainer().Resolve<Tessel::Currency::CurrencyManager>()->GetCurrency("Soft");
    }
    MetaController& Meta() { return *battle.GetEngine().GetContainer().Resolve<MetaController>(); }
    int Count(const std::string& entry) const { return battle.Count(entry); }
    // The text of the canvas's label of that object name.
    std::string Text(const std::string& name) const {
        for (UIText* text : canvas->GetComponentsInChildren<UIText>(true))
            if (text->GetGameObject().Name() == name) return text->Text();
        return "<no " + name + ">";
    }

    std::filesystem::path AnalyticsFile() const { return battle.PrefsDir().parent_path() / "analytics.jsonl"; }
    std::vector<AdEvent> AdEvents() {
        if (appAnalytics) appAnalytics->SendBufferForce();
        std::vector<AdEvent> events;
        std::ifstream in(AnalyticsFile());
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_discarded()) {
                ADD_FAILURE() << "not a JSON line: " << line;
                continue;
            }
            const nlohmann::json& p = record["parameters"];
            events.push_back({record.value("name", ""), p.value("ad_type", ""), p.value("placement", ""),
                              p.value("result", "")});
        }
        return events;
    }

    BattleTest::BattleHarness battle;
    Tessel::Advertisement::EmptyAdAdapter* adapter = nullptr;
    Tessel::Advertisement::Advertisement* ads = nullptr;
    MediationRig mediation;  // set when the simulated network serves the adverts
    AppAnalytics* appAnalytics = nullptr;
    Platform::GameObject* canvas = nullptr;
    UIView* menuView = nullptr;
    UIUpgradePanelLayout panel;
    UIWinLayout win;
    UILoseLayout lose;
    UIMenuBarLayout menuBar;
    UIStoreLayout store;
    UISettingsLayout settingsScreen;
    UIFillboxLayout box;
    UIRewardExtractionLayout extraction;
    UIOfflineEarningLayout offline;
    UIScreenFlow* flow = nullptr;

private:
    Tessel::Advertisement::EmptyAdAdapter::Settings _adSettings;
    std::optional<Tessel::Advertisement::SimulatedNetworkSettings> _network;
};

}  // namespace ScreensTest
