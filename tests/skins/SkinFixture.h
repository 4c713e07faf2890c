/*
 * Gives the skin tests a catalogue built in code, a progress source they set by hand and a game
 * running on both. SkinTest parses the catalogue and makes an empty folder for each test, and
 * Start builds a SkinGame from them. Resetting that game and calling Start again plays a restart:
 * engine and Preferences are new, so state survives only through the folder.
 */
#pragma once
// A small catalogue and a game that can be restarted on the same preferences
// folder, for the skin tests.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "skins/ISkinProgress.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"

// The methods return the fields as they are at the call, so a test may change progress while the
// game runs.
struct FakeProgress : ISkinProgress {
    int absoluteLevel = 1;
    int stage = 0;
    int levelNum = 3;
    int AbsoluteLevelNum() const override { return absoluteLevel; }
    int CurrentStage() const override { return stage; }
    int LevelNum() const override { return levelNum; }
};

// Nine colours c0..c8 (c1 also "start_bot"); buildings b0 (default) to b3; fighters
// f0 (default) to f2. b1, b2, f1, f2 unlock for bots at 6, b3 at 30.
inline nlohmann::json TestCatalogueJson() {
    using nlohmann::json;
    json skins = json::array();
    // Red rises and blue falls by 20 per step, so i = 3 gives #3C648C and the neutral i = 9 gives
    // #B46414. Keep i within 0 to 10, as blue turns negative beyond that.
    auto palette = [](int i) {
        json p;
        for (const char* name : ColorPalette::ENTRY_NAMES) p[name] = fmt::format("#{:02X}{:02X}{:02X}", 20 * i, 100, 200 - 20 * i);
        return p;
    };
    for (int i = 0; i < 9; ++i) {
        json groups = i == 1 ? json{"color", "start_bot"} : json{"color"};
        skins.push_back({{"id", fmt::format("c{}", i)}, {"kind", "Color"}, {"groups", groups}, {"available", i == 0},
                         {"palette", palette(i)}});
    }
    const int buildingUnlock[] = {0, 6, 6, 30};
    for (int i = 0; i < 4; ++i)
        skins.push_back({{"id", fmt::format("b{}", i)}, {"kind", "Building"}, {"available", i == 0},
                         {"enemyLevelUnlock", buildingUnlock[i]}, {"playerLevelUnlock", i * 2},
                         {"sprite", fmt::format("b{}.svg", i)}});
    for (int i = 0; i < 3; ++i)
        skins.push_back({{"id", fmt::format("f{}", i)}, {"kind", "Fighter"}, {"available", i == 0},
                         {"enemyLevelUnlock", i == 0 ? 0 : 6}, {"sprite", fmt::format("f{}.svg", i)}});
    // Available and locked at once, and deaf to stored state, so a test can change both and see
    // the authored values return.
    skins.push_back({{"id", "ghost"}, {"kind", "Fighter"}, {"available", true}, {"locked", true}, {"ignorePrefs", true},
                     {"sprite", "ghost.svg"}});
    return {{"defaults", {"c0", "b0", "f0"}}, {"neutral", {{"id", "neutral"}, {"palette", palette(9)}}}, {"skins", skins}};
}

// One run of the game: engine, store, skin system and manager.
struct SkinGame {
    Platform::Engine engine;
    std::unique_ptr<Platform::Preferences> prefs;
    FakeProgress progress;
    // Both point to components that live in the engine, so they must not be used once the game is
    // gone.
    Tessel::SkinSystem::SkinSystem* system = nullptr;
    SkinManager* manager = nullptr;

    SkinGame(const std::filesystem::path& prefsDir, const SkinCatalogueAsset& asset, std::uint64_t seed = 7) {
        prefs = std::make_unique<Platform::Preferences>(prefsDir);
        engine.Service<Platform::Random>().SetSeed(seed);
        auto& container = engine.GetContainer();
        container.Bind<Platform::Preferences>(*prefs);
        container.Bind<ISkinProgress>(progress);
        // Preferences and progress are already bound here, and the system gets its asset and its
        // binding before the manager is added, so each can find what it needs in the container.
        Platform::BuildScope scope(engine);
        auto& object = engine.CreateGameObject("Skins");
        system = &object.AddComponent<Tessel::SkinSystem::SkinSystem>();
        system->SetAsset(asset);
        container.Bind<Tessel::SkinSystem::SkinSystem>(*system);
        manager = &object.AddComponent<SkinManager>();
    }
    // Members are destroyed in reverse order, prefs and progress before the engine, so the objects
    // are destroyed here while both still exist.
    ~SkinGame() { engine.DestroyAll(); }

    // Gives null for an unknown id and also for a skin of another type than T.
    template <class T = Tessel::SkinSystem::Skin>
    T* Skin(const std::string& id) {
        return dynamic_cast<T*>(system->GetSkinById(id));
    }
};

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep test processes running side by side out of each other's
        // folder.
        _dir = std::filesystem::temp_directory_path() /
               (std::string("tessel_skins_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        std::vector<std::string> problems;
        _asset = SkinCatalogueAsset::FromJson(TestCatalogueJson(), "test.json", problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::unique_ptr<SkinGame> Start(std::uint64_t seed = 7) { return std::make_unique<SkinGame>(_dir, _asset, seed); }

    std::filesystem::path _dir;
    SkinCatalogueAsset _asset;
};
