#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/BootScene.h"
#include "flow/GameLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Version.h"
#include "services/analytics/IAnalytics.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

// Keeps the events in the order they were sent, so a test can check which loading time came first.
struct RecordingAnalytics : IAnalytics {
    std::vector<std::pair<std::string, Parameters>> sent;
    void Send(const std::string& name, const Parameters& parameters) override { sent.emplace_back(name, parameters); }
};

class GameLoaderTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.1f;  // 1/10 s frames keep the reported times readable

    // The scenes have to be registered before a test asks for one by name. The main scene's
    // builder counts its runs, which lets a test prove that the scene was built once.
    GameLoaderTest() {
        engine.GetContainer().Bind<IAnalytics>(analytics);
        engine.Scenes().Register("MainScene", [this](Platform::Scene& scene) {
            ++mainBuilds;
            scene.CreateGameObject("Level");
        });
        engine.Scenes().Register("TutorialScene", [](Platform::Scene& scene) { scene.CreateGameObject("Hand"); });
    }

    GameLoader& MakeLoader(bool loadOnStart) {
        // The scope lasts until the method returns, so the screen, the bar and the loader with its
        // settings are put together inside it. With loadOnStart the loader begins by itself in the
        // first frame; otherwise the test calls StartLoading.
        Platform::BuildScope build(engine);
        auto& root = engine.CreateGameObject("Boot");
        root.AddComponent<UICanvas>(100);
        auto& screen = root.CreateChild("Loading");
        view = &screen.AddComponent<UIView>(UIViewAnimation::Fade, 0.2f);
        bar = &screen.CreateChild("Bar").AddComponent<UISlider>();
        version = &screen.CreateChild("Version").AddComponent<UIText>();
        GameLoader::Settings settings;
        settings.loadingScreen = {view};
        settings.bar = bar;
        settings.versionText = version;
        settings.version = "1.2.3";
        settings.loadOnStart = loadOnStart;
        loader = &root.AddComponent<GameLoader>(settings);
        // The check reads the fixture's flag each time it is called, so a test can hold the loader
        // back and release it in a later frame.
        loader->SetFirstLevelCheck([this] { return firstLevelReady; });
        return *loader;
    }

    // Returns the value of the first "loading_time" event whose single parameter has this key, or
    // an empty string if none was sent. Tests use the empty result to prove that a time has not
    // been reported yet.
    std::string Reported(const std::string& key) const {
        for (const auto& [name, parameters] : analytics.sent)
            if (name == "loading_time" && parameters.size() == 1 && parameters[0].first == key)
                return parameters[0].second;
        return {};
    }
    bool MainLoaded() {
        Platform::Scene* scene = engine.Scenes().GetScene("MainScene");
        return scene && scene->IsLoaded();
    }

    RecordingAnalytics analytics;
    // Declared after the analytics it has bound, so the engine is destroyed first and its
    // container never outlives the recorder.
    Platform::Engine engine;
    GameLoader* loader = nullptr;
    UIView* view = nullptr;
    UISlider* bar = nullptr;
    UIText* version = nullptr;
    bool firstLevelReady = false;
    int mainBuilds = 0;
};

TEST_F(GameLoaderTest, BarStaysBelowEightyPercentUntilTheFirstLevelIsReady) {
    MakeLoader(true);
    EXPECT_EQ(version->Text(), "v1.2.3");
    std::vector<float> bars;
    for (int frame = 0; frame < 4; ++frame) {
        engine.Tick(STEP);
        bars.push_back(bar->Value());
    }
    // Started in the first frame: 0, then 0.45 and 0.9 of preparation times 0.8, then the scene is in.
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[0], 0.0f);
    EXPECT_FLOAT_EQ(bars[1], 0.36f);
    EXPECT_FLOAT_EQ(bars[2], 0.72f);
    EXPECT_TRUE(MainLoaded());
    EXPECT_EQ(mainBuilds, 1);
    // Loading starts in the first frame and the scene is in three frames later: 3 x 0.1 s = 0.3 s.
    EXPECT_NEAR(std::stod(Reported("scene")), 0.3, 1e-6);

    // Activation is held on the first level: the screen stays up and the bar still.
    engine.Run(20, STEP);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FLOAT_EQ(bar->Value(), 0.72f);
    EXPECT_EQ(Reported("first_level"), "");

    firstLevelReady = true;
    engine.Tick(STEP);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_NE(Reported("first_level"), "");
    // The 20 held frames plus the one that saw the flag make 21 x 0.1 s = 2.1 s, counted from the
    // moment the scene was in and not from the start of loading.
    EXPECT_NEAR(std::stod(Reported("first_level")), 2.1, 1e-6);
    engine.Run(3, STEP);
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
}

TEST_F(GameLoaderTest, WithoutWaitingTheScreenHidesAsSoonAsTheSceneIsIn) {
    MakeLoader(false).StartLoading("MainScene", false);
    engine.Run(3, STEP);
    EXPECT_TRUE(MainLoaded());
    // With waiting turned off the time is still reported, as "0", although firstLevelReady stays
    // false throughout.
    EXPECT_EQ(Reported("first_level"), "0");
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(GameLoaderTest, AnOpenTutorialIsUnloadedFirstAndCountedInTheSceneTime) {
    engine.Scenes().LoadScene("TutorialScene", Platform::LoadSceneMode::Additive);
    MakeLoader(true);
    engine.Run(5, STEP);
    Platform::Scene* tutorial = engine.Scenes().GetScene("TutorialScene");
    EXPECT_TRUE(!tutorial || !tutorial->IsLoaded());
    EXPECT_TRUE(MainLoaded());
    // Unloading the tutorial takes one frame more than the plain load: 0.4 s here against 0.3 s
    // without it.
    EXPECT_NEAR(std::stod(Reported("scene")), 0.4, 1e-6);
}

TEST_F(GameLoaderTest, AnUnknownSceneIsReportedAndTheScreenStays) {
    Platform::LogCapture log;
    MakeLoader(false).StartLoading("NoSuchScene", true);
    engine.Run(3, STEP);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "NoSuchScene"));
    EXPECT_TRUE(view->IsVisible());
    // A load that never happened must not send a loading time, and the visible screen shows that
    // the loader did not take the failure for a finished load.
    EXPECT_TRUE(analytics.sent.empty());
}

TEST_F(GameLoaderTest, TheTutorialEntryPointsShowTheScreenAgainAndResetTheBar) {
    MakeLoader(false).StartLoading("MainScene", false);
    engine.Run(5, STEP);
    loader->OnTutorCompleted();
    // The screen was hidden and the bar moved by the first load, so both checks below depend on
    // these two calls.
    loader->ResetBar();
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
}

// In the game the analytics service comes with the main scene, after the loader
// was made; the loading times still reach it. (Whether the first level counts as
// built is process-wide state here, so only the scene's time is checked.)
TEST(GameLoaderAnalytics, ReportsToTheServiceTheLoadedSceneBinds) {
    RecordingAnalytics analytics;
    Platform::Engine engine;
    engine.Scenes().Register("MainScene", [&](Platform::Scene& scene) {
        scene.GetEngine().GetContainer().Bind<IAnalytics>(analytics);
    });
    BootScene::Register(engine.Scenes());
    engine.Scenes().LoadScene(BootScene::NAME);
    engine.Run(5, 0.1f);
    std::vector<std::string> keys;
    for (const auto& [name, parameters] : analytics.sent)
        if (name == "loading_time" && parameters.size() == 1) keys.push_back(parameters[0].first);
    ASSERT_FALSE(keys.empty());
    // The front entry is enough, because a "first_level" entry may or may not follow it, depending
    // on the tests that ran earlier in the process.
    EXPECT_EQ(keys.front(), "scene");
}

TEST(BootSceneTest, BuildsTheLoadingScreenAndStartsLoadingTheGame) {
    Platform::Engine engine;
    int builds = 0;
    engine.Scenes().Register("MainScene", [&](Platform::Scene&) { ++builds; });
    BootScene::Register(engine.Scenes());
    engine.Scenes().LoadScene(BootScene::NAME);
    engine.Run(5, 0.1f);
    EXPECT_EQ(builds, 1);
    std::vector<std::string> texts;
    // The texts are gathered from the boot scene's own root objects, so a version shown by another
    // scene would not satisfy the check.
    for (Platform::GameObject* root : engine.RootsOf(*engine.Scenes().GetScene(BootScene::NAME)))
        for (UIText* text : root->GetComponentsInChildren<UIText>(true)) texts.push_back(text->Text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("v") + Platform::APP_VERSION), texts.end())
        << "the loading screen shows the program's version";
}

}  // namespace
