#pragma once
// A whole main scene run headless: its own manual clock, a fresh preferences
// folder, a content folder with the levels a test gives (the rest of the
// shipped content copied), a recording analytics sink, and helpers to order
// sends between buildings by id and to run frames until something happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battlefield/PlayerType.h"
#include "flow/StopType.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/WallClock.h"
#include "services/analytics/IAnalytics.h"

class Building;
class EventUIDispatcher;
class ForcesBalance;
class GameplayController;
class LevelController;
class LevelInfo;
class LevelSystem;

namespace Platform {
class Preferences;
class Scene;
}

namespace BattleTest {

inline constexpr float FRAME = 1.0f / 64.0f;

struct RecordingAnalytics : IAnalytics {
    struct Sent {
        std::string name;
        Parameters parameters;
        std::string Value(const std::string& key) const;
    };
    std::vector<Sent> sent;
    void Send(const std::string& name, const Parameters& parameters) override { sent.push_back({name, parameters}); }
    std::vector<Sent> Named(const std::string& name) const;
};

// The files of one content set: paths relative to the content root.
struct LevelFiles {
    nlohmann::json list;
    std::vector<std::pair<std::string, nlohmann::json>> levels;
};

// A list of the given level files in order, restarting after the last.
LevelFiles MakeLevelList(std::vector<std::pair<std::string, nlohmann::json>> levels);

class BattleHarness {
public:
    // Builds the folders once; Boot() starts a game on them (again after Shutdown()).
    explicit BattleHarness(LevelFiles files);
    ~BattleHarness();
    BattleHarness(const BattleHarness&) = delete;
    BattleHarness& operator=(const BattleHarness&) = delete;

    // Starts the engine, loads "MainScene" and runs until a level is live.
    void Boot();
    // Services added to the main scene ahead of its own (as the game adds its
    // advert facade and rate prompt), so the battle controller is injected with them.
    void SetSceneExtras(std::function<void(Platform::Scene&)> extras) { _sceneExtras = std::move(extras); }
    // Ends the game as closing the app does (the store is written on the way out).
    void Shutdown();

    Platform::Engine& GetEngine() { return *_engine; }
    // The calendar the game reads (time away); it survives restarts, so a test can
    // close the game, move it on and start again.
    Platform::ManualWallClock& WallClock() { return _wallClock; }
    // Closes the game as the window does: the app is paused (everything stores
    // what it must), then shut down.
    void Close();
    Platform::Preferences& Prefs();
    GameplayController& Controller();
    EventUIDispatcher& Dispatcher();
    LevelController& Levels();
    LevelSystem& LevelList();
    ForcesBalance& Forces();
    LevelInfo& Level();
    RecordingAnalytics& Analytics() { return _analytics; }
    const std::filesystem::path& PrefsDir() const { return _prefsDir; }

    // The current stage's building with that content id; fails the test when absent.
    Building& BuildingById(const std::string& id);
    void Send(const std::string& from, const std::string& to);

    void Run(float seconds);
    // Runs frames until `done` holds; false after `limitSeconds` without it.
    bool RunUntil(const std::function<bool()>& done, float limitSeconds);
    // Raises "Started" and runs until GameStarted.
    bool StartBattle();

    // Everything the flow announced, in order: named UI events as they are, the
    // controller's events as "GamePreStarted", "GameStarted", "GameStopped:Win" ...
    const std::vector<std::string>& Journal() const { return _journal; }
    void ClearJournal() { _journal.clear(); }
    int Count(const std::string& entry) const;

    // Every pooled fighter is resting: none is active or under the live level.
    ::testing::AssertionResult AllFightersReturned();

private:
    void WriteContent(const LevelFiles& files);
    void Record();

    std::filesystem::path _root, _prefsDir, _contentDir;
    std::optional<std::string> _oldPrefsDir, _oldContentDir;
    RecordingAnalytics _analytics;
    Platform::ManualWallClock _wallClock;
    std::unique_ptr<Platform::Engine> _engine;
    std::vector<std::string> _journal;
    std::vector<Platform::Subscription> _subscriptions;
    std::function<void(Platform::Scene&)> _sceneExtras;
};

// Level content as the shipped files write it.
nlohmann::json BuildingJson(const std::string& id, float x, float y, std::optional<int> startPopulation = {});
nlohmann::json StageJson(std::vector<nlohmann::json> buildings, std::string playerBuilding,
                         std::vector<std::string> botBuildings);
nlohmann::json LevelJson(const std::string& id, std::vector<nlohmann::json> stages);

}  // namespace BattleTest
