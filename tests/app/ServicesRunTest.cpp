// The whole game headless, as the window runs it from the boot scene with the
// shipped content: a first start (consent asked and given), a battle left through
// the pause screen, and a second start. Everything the services report lands in
// the files beside the preferences; this reads them back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/GameComposition.h"
#include "battlefield/FighterGroupsSystem.h"
#include "flow/BootScene.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Keyboard.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"
#include "progression/TempPrefsDir.h"
#include "services/ReadJsonLines.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/toolkit/UIButton.h"

namespace {

// Every frame advances the game by this fixed step whatever the real time spent, so 0.5 seconds is
// 30 frames.
constexpr float STEP = 1.0f / 60.0f;

// Plays several launches of the app in one process over one preferences folder. Launch builds a
// new engine and waits for a level, Close tears it down, and the folder is what carries the save
// and the service files from one launch to the next.
class ServicesRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty optional means the variable was not set, so TearDown removes it instead of
        // setting it to an empty text.
        if (const char* old = std::getenv("TESSEL_PREFS_DIR")) _oldPrefs = old;
        setenv("TESSEL_PREFS_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        // Comes before the variable is restored, so whatever is written on closing still goes to
        // the test's folder. Does nothing if the test has already closed the game.
        Close();
        if (_oldPrefs)
            setenv("TESSEL_PREFS_DIR", _oldPrefs->c_str(), 1);
        else
            unsetenv("TESSEL_PREFS_DIR");
    }

    void Launch() {
        engine = std::make_unique<Platform::Engine>();
        engine->Service<Platform::JobSystem>().SetWorkerCount(1);
        engine->Service<Platform::TaskPool>().SetWorkerCount(0);
        engine->Service<Platform::Random>().SetSeed(7);
        BootScene::Register(engine->Scenes());
        GameComposition::Register(engine->Scenes());
        engine->Scenes().LoadScene(BootScene::NAME);
        ASSERT_TRUE(RunUntil(10.0f, [this] {
            auto* levels = engine->GetContainer().Resolve<LevelController>();
            return levels && levels->CurrentLevel();
        }));
    }
    // Closing the app: everything buffered is written on the way out.
    void Close() {
        if (!engine) return;
        // The pause comes first, while the objects that react to it still exist. The static
        // fighter groups outlive the engine and are cleared by hand, or the next launch would
        // start with them.
        engine->SetApplicationPaused(true);
        engine->DestroyAll();
        engine.reset();
        FighterGroupsSystem::Clear();
    }

    void Frame() {
        Platform::Renderer& renderer = engine->Service<Platform::RendererService>().Get();
        renderer.BeginFrame();
        engine->Tick(STEP);
        renderer.EndFrame();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame; a quotient such as 119.99 would otherwise be cut
        // to 119.
        for (int i = 0; i < static_cast<int>(seconds / STEP + 0.5f); ++i) Frame();
    }
    template <class Pred>
    bool RunUntil(float seconds, Pred done) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame and one met by the final frame still counts.
        for (int i = 0; i < static_cast<int>(seconds / STEP) && !done(); ++i) Frame();
        return done();
    }
    UIButton& Button(const std::string& name) {
        for (Platform::GameObject* root : engine->RootsOf(*engine->Scenes().GetScene(MainScene::NAME)))
            for (UIButton* button : root->GetComponentsInChildren<UIButton>(true))
                if (button->GetGameObject().Name() == name) return *button;
        // The result is a reference and cannot be null, so a wrong name ends the test with an
        // exception that GoogleTest reports as a failure.
        throw std::runtime_error("no button " + name);
    }

    // The names in one of the service files, with how often each came.
    std::map<std::string, int> Names(const char* file) const {
        std::map<std::string, int> names;
        for (const auto& record : ReadJsonLines(dir / file)) ++names[record["name"].get<std::string>()];
        return names;
    }

    // Declared before `dir`, which is read from it, and before `engine`, which is therefore
    // destroyed first.
    const TempPrefsDir _prefs;
    const std::filesystem::path dir = _prefs.Path();
    std::unique_ptr<Platform::Engine> engine;

private:
    std::optional<std::string> _oldPrefs;
};

TEST_F(ServicesRunTest, BootABattleLeftThroughThePauseScreenAndARelaunchAreAllReported) {
    Launch();
    ASSERT_TRUE(RunUntil(3.0f, [] {
        return UIPrivacyView::Instance() && UIPrivacyView::Instance()->IsShown();
    })) << "a first start asks for consent";
    ASSERT_TRUE(Button("PrivacyAccept").Click());
    Run(0.5f);

    auto* gameplay = engine->GetContainer().Resolve<GameplayController>();
    engine->GetContainer().Resolve<EventUIDispatcher>()->Raise(GameComposition::PLAY_EVENT);
    ASSERT_TRUE(RunUntil(6.0f, [&] { return gameplay->IsBattleRunning(); }));
    Run(2.0f);
    engine->Service<Platform::Keyboard>().InjectPress(SDLK_ESCAPE);
    Run(0.5f);
    ASSERT_TRUE(Button("PauseLeave").Click());
    Run(1.5f);
    EXPECT_FALSE(gameplay->IsBattleRunning());
    Close();

    Launch();
    // As long as the first launch was given to show the consent screen, so a repeated prompt would
    // have had time to appear.
    Run(3.0f);
    EXPECT_FALSE(UIPrivacyView::Instance()->IsShown()) << "consent is asked once";
    // The files are read only after this, since buffered records are written on closing.
    Close();

    std::map<std::string, int> loading;
    std::vector<nlohmann::json> finishes;
    for (const auto& record : ReadJsonLines(dir / "analytics.jsonl")) {
        if (record["name"] == "loading_time")
            for (const auto& [key, value] : record["parameters"].items()) ++loading[key];
        if (record["name"] == "level_finish") finishes.push_back(record["parameters"]);
    }
    // Compares the whole map, so an extra parameter key fails too. Only the keys are counted; the
    // measured times vary and are ignored.
    EXPECT_EQ(loading, (std::map<std::string, int>{{"first_level", 2}, {"scene", 2}}))
        << "both times, each launch";
    // A name that never came reads as 0 here, since the map's operator[] adds missing entries.
    EXPECT_EQ(Names("analytics.jsonl")["level_start"], 1);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["result"], "leave");
    EXPECT_EQ(finishes[0]["reward_soft"], 0);

    std::map<std::string, int> network = Names("mediation.jsonl");
    EXPECT_EQ(network["initialize"], 2);
    EXPECT_EQ(network["initialized"], 2);
    EXPECT_EQ(network["consent"], 1) << "given on the consent screen of the first start";
    for (const char* served :
         {"interstitial_load", "rewarded_load", "banner_create", "banner_show", "banner_loaded"})
        EXPECT_GE(network[served], 2) << served;
    // The two counts are added, so two loads of either kind are enough.
    EXPECT_GE(network["interstitial_loaded"] + network["rewarded_loaded"], 2);

    std::map<std::string, int> attribution = Names("attribution.jsonl");
    EXPECT_EQ(attribution["initialize"], 2);
    EXPECT_EQ(attribution["start"], 2);
    EXPECT_EQ(Names("social.jsonl")["activate_app"], 2);
}

}  // namespace
