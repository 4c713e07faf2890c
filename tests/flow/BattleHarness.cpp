/*
 * Runs the game's main scene against temporary folders and steps it frame by frame. The
 * constructor writes the folders and redirects two environment variables to them; Boot then
 * creates an engine, loads the scene, hooks up the journal and ticks until a level is live. The
 * accessors look services up in the current engine, so they need a Boot first. Shutdown drops the
 * engine but keeps folders, clock and recorded analytics, so a second Boot continues from the same
 * stored preferences.
 */
#include "flow/BattleHarness.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelBuilder.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "flow/MainScene.h"
#include "platform/AssetCatalogue.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/ObjectPool.h"
#include "platform/Scene.h"
#include "platform/Preferences.h"
#include "platform/TaskPool.h"
#include "platform/Transform.h"

namespace BattleTest {

namespace {

// UI events reach the journal by name, so an event that is not listed here is never recorded and
// Count gives 0 for it.
const char* const UI_EVENTS[] = {"Started", "Win",          "Lose",   "Break",     "ToMenu",
                                 "SkinChanged", "FindOpponent", "Loaded", "OpenFillbox"};

// Copies the text, since a later setenv may invalidate the pointer from getenv. An empty optional
// means the variable was unset, which RestoreEnv keeps distinct from an empty value.
std::optional<std::string> ReadEnv(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

const char* StopName(StopType type) {
    switch (type) {
        case StopType::Win: return "Win";
        case StopType::Lose: return "Lose";
        case StopType::Break: return "Break";
    }
    return "?";
}

}  // namespace

std::string RecordingAnalytics::Sent::Value(const std::string& key) const {
    for (const auto& [name, value] : parameters)
        if (name == key) return value;
    return "<missing>";
}

std::vector<RecordingAnalytics::Sent> RecordingAnalytics::Named(const std::string& name) const {
    std::vector<Sent> found;
    for (const Sent& event : sent)
        if (event.name == name) found.push_back(event);
    return found;
}

LevelFiles MakeLevelList(std::vector<std::pair<std::string, nlohmann::json>> levels) {
    LevelFiles files;
    nlohmann::json entries = nlohmann::json::array();
    // A level without its own id is listed under its file reference. The entries must be built
    // before levels is moved from below.
    for (const auto& [reference, level] : levels)
        entries.push_back({{"id", level.value("id", reference)}, {"levelObjectRef", reference}});
    files.list = {{"levelRepeating", "Restart"}, {"levelNumRepeating", "Count"}, {"levels", entries}};
    files.levels = std::move(levels);
    return files;
}

nlohmann::json BuildingJson(const std::string& id, float x, float y, std::optional<int> startPopulation) {
    nlohmann::json building = {{"id", id}, {"position", {x, y}}};
    if (startPopulation) building["startPopulation"] = *startPopulation;
    return building;
}

nlohmann::json StageJson(std::vector<nlohmann::json> buildings, std::string playerBuilding,
                         std::vector<std::string> botBuildings) {
    // The explicit array keeps spawns a list even when there are no bots. The player is entry 0
    // and the bots follow in the order given, so two bots take entries 1 and 2.
    nlohmann::json spawns = nlohmann::json::array({{{"type", "Player"}, {"building", playerBuilding}}});
    for (const auto& bot : botBuildings) spawns.push_back({{"type", "Bot"}, {"building", bot}});
    return {{"buildings", buildings}, {"spawns", spawns}};
}

nlohmann::json LevelJson(const std::string& id, std::vector<nlohmann::json> stages) {
    return {{"id", id}, {"field", {{"width", 10}, {"height", 16}}}, {"stages", stages}};
}

BattleHarness::BattleHarness(LevelFiles files) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side, and the counter separates
    // harnesses within one process. A folder left by an earlier process with the same id is
    // removed before use.
    _root = std::filesystem::temp_directory_path() /
            ("tessel-battle-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_root);
    _prefsDir = _root / "prefs";
    _contentDir = _root / "content";
    std::filesystem::create_directories(_prefsDir);
    std::filesystem::create_directories(_contentDir / "levels");
    // Must come before the variables change: WriteContent asks for the shipped content root, not
    // for the folder it is filling.
    WriteContent(files);
    _oldPrefsDir = ReadEnv("TESSEL_PREFS_DIR");
    _oldContentDir = ReadEnv("TESSEL_CONTENT_DIR");
    ::setenv("TESSEL_PREFS_DIR", _prefsDir.c_str(), 1);
    ::setenv("TESSEL_CONTENT_DIR", _contentDir.c_str(), 1);
}

// The engine goes first, while its folders and variables still exist. The error_code form of
// remove_all keeps a failed cleanup from throwing out of the destructor, and it deletes the
// directory links without following them.
BattleHarness::~BattleHarness() {
    Shutdown();
    RestoreEnv("TESSEL_PREFS_DIR", _oldPrefsDir);
    RestoreEnv("TESSEL_CONTENT_DIR", _oldContentDir);
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
}

void BattleHarness::WriteContent(const LevelFiles& files) {
    // The shipped content but the levels: skins, balance and economy stay real.
    const std::filesystem::path shipped = Platform::AssetCatalogue::ContentRoot();
    // Folders are linked rather than copied, so tests must treat everything outside levels as
    // read-only. Plain files directly in the content root are not carried over.
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.is_directory() && entry.path().filename() != "levels")
            std::filesystem::create_directory_symlink(entry.path(), _contentDir / entry.path().filename());
    std::ofstream(_contentDir / "levels" / "list.json") << files.list.dump(2);
    for (const auto& [reference, level] : files.levels) std::ofstream(_contentDir / reference) << level.dump(2);
}

void BattleHarness::Boot() {
    Shutdown();
    // Called without an instance, so the groups are not tied to one engine and have to be emptied
    // before a new game.
    FighterGroupsSystem::Clear();
    _engine = std::make_unique<Platform::Engine>();
    _engine->Service<Platform::JobSystem>().SetWorkerCount(1);
    _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
    // Both bound objects belong to the harness, not the engine. Analytics events therefore pile up
    // across restarts, whereas the journal is cleared at the end of Boot.
    _engine->GetContainer().Bind<IAnalytics>(_analytics);
    _engine->GetContainer().Bind<Platform::WallClock>(_wallClock);
    if (_sceneExtras)
        _engine->Scenes().Register(MainScene::NAME, [this](Platform::Scene& scene) {
            {
                // The inner braces close this build scope before MainScene::Build starts. The
                // choice of builder is made during Boot, so SetSceneExtras has to be called
                // earlier.
                Platform::BuildScope scope(scene.GetEngine());
                _sceneExtras(scene);
            }
            MainScene::Build(scene);
        });
    else
        MainScene::Register(_engine->Scenes());
    _engine->Scenes().LoadScene(MainScene::NAME);
    // Resolves services that the scene binds, so it cannot move above LoadScene.
    Record();
    // A failed assertion leaves only Boot, not the calling test. The limit of 5 seconds is 320
    // frames of 1/64 second.
    ASSERT_TRUE(RunUntil([this] { return Levels().CurrentLevel() != nullptr; }, 5.0f)) << "no level became live";
    Run(FRAME);  // the controller's start routine has run its first step
    ClearJournal();
}

// Subscriptions are released while the events they belong to still exist, and objects are
// destroyed before the engine that holds their services. A second call finds no engine and
// returns.
void BattleHarness::Shutdown() {
    _subscriptions.clear();
    if (!_engine) return;
    _engine->DestroyAll();
    _engine.reset();
}

void BattleHarness::Close() {
    if (_engine) _engine->SetApplicationPaused(true);
    Shutdown();
}

void BattleHarness::Record() {
    for (const char* name : UI_EVENTS)
        Dispatcher().AddHandler(name, [this, name] { _journal.emplace_back(name); });
    GameplayController& controller = Controller();
    _subscriptions.emplace_back(controller.GamePreStarted(), [this] { _journal.emplace_back("GamePreStarted"); });
    _subscriptions.emplace_back(controller.GameStarted(), [this] { _journal.emplace_back("GameStarted"); });
    _subscriptions.emplace_back(controller.GameStopped(),
                                [this](StopType type) { _journal.push_back(std::string("GameStopped:") + StopName(type)); });
    _subscriptions.emplace_back(Levels().LevelChanged(), [this](LevelInfo&) { _journal.emplace_back("LevelChanged"); });
    _subscriptions.emplace_back(Levels().LevelDestroyed(), [this] { _journal.emplace_back("LevelDestroyed"); });
}

template <class T>
static T& Bound(Platform::Engine& engine) {
    // Looked up on every call instead of cached, because each Boot replaces the engine and its
    // container.
    T* found = engine.GetContainer().Resolve<T>();
    if (!found) throw std::runtime_error("the main scene bound no such service");
    return *found;
}

Platform::Preferences& BattleHarness::Prefs() { return Bound<Platform::Preferences>(*_engine); }
GameplayController& BattleHarness::Controller() { return Bound<GameplayController>(*_engine); }
EventUIDispatcher& BattleHarness::Dispatcher() { return Bound<EventUIDispatcher>(*_engine); }
LevelController& BattleHarness::Levels() { return Bound<LevelController>(*_engine); }
LevelSystem& BattleHarness::LevelList() { return Bound<LevelSystem>(*_engine); }
ForcesBalance& BattleHarness::Forces() { return Bound<ForcesBalance>(*_engine); }

LevelInfo& BattleHarness::Level() {
    LevelInfo* level = Levels().CurrentLevel();
    if (!level) throw std::runtime_error("no live level");
    return *level;
}

Building& BattleHarness::BuildingById(const std::string& id) {
    const std::string name = LevelBuilder::BuildingObjectName(id);
    for (Building* building : Level().Buildings())
        if (building->GetGameObject().Name() == name) return *building;
    throw std::runtime_error("no building " + id + " in the current stage");
}

void BattleHarness::Send(const std::string& from, const std::string& to) { BuildingById(from).SendTo(BuildingById(to)); }

void BattleHarness::Run(float seconds) {
    // Rounds to the nearest frame, with a minimum of one: 0.1 seconds is 6.4 frames and runs 6,
    // while 0 seconds still runs 1.
    const int frames = static_cast<int>(seconds / FRAME + 0.5f);
    _engine->Run(frames < 1 ? 1 : frames, FRAME);
}

bool BattleHarness::RunUntil(const std::function<bool()>& done, float limitSeconds) {
    // The condition is tested before each tick, so one that already holds costs no frame, and once
    // more after the last tick. FRAME is a power of two, so the sum stays exact: a limit of 2
    // seconds gives 128 ticks.
    for (float elapsed = 0; elapsed < limitSeconds; elapsed += FRAME) {
        if (done()) return true;
        _engine->Tick(FRAME);
    }
    return done();
}

bool BattleHarness::StartBattle() {
    Dispatcher().Raise("Started");
    return RunUntil([this] { return Controller().IsBattleRunning(); }, 2.0f);
}

int BattleHarness::Count(const std::string& entry) const {
    int count = 0;
    for (const auto& line : _journal) count += line == entry ? 1 : 0;
    return count;
}

::testing::AssertionResult BattleHarness::AllFightersReturned() {
    // Looks for stray fighters in three places: active objects under the pool root, fighters below
    // the live level, and the movement system's count. A missing level or movement system counts
    // as having none.
    auto& pool = _engine->Service<Platform::ObjectPool>();
    for (const Platform::Transform* child : pool.Root().Children())
        if (child->GetGameObject().ActiveSelf())
            return ::testing::AssertionFailure() << "a fighter under the pool is still active";
    if (LevelInfo* level = Levels().CurrentLevel(); level && !level->GetComponentsInChildren<Fighter>(true).empty())
        return ::testing::AssertionFailure() << "a fighter is still under the live level";
    if (auto* movement = _engine->GetContainer().Resolve<FighterMovementSystem>(); movement && movement->Count() != 0)
        return ::testing::AssertionFailure() << movement->Count() << " fighters are still moving";
    return ::testing::AssertionSuccess();
}

}  // namespace BattleTest
