/*
 * Writes small level files to a temporary directory and checks what LevelController builds from
 * them: owners, populations, paths, stages, towers, ground and pop-in animation. Start binds the
 * fakes, creates the level list, the dispatcher and the controller, and subscribes to the
 * controller's signals; the load finishes in a later frame, so tests call Frames before they look
 * at the level. The current stage comes from the preferences and must be stored before the level
 * is built. Other tests cover reloading, destroying and the fallback from a broken file to the
 * next level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battlefield/Building.h"
#include "battlefield/BuildingVisual.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/IBattleState.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Tower.h"
#include "flow/EventUIDispatcher.h"
#include "flow/LevelBuilder.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelScenery.h"
#include "flow/LevelSystem.h"
#include "flow/SpawnPoint.h"
#include "flow/Stage.h"
#include "platform/AssetCatalogue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Preferences.h"
#include "platform/Transform.h"
#include "progression/TempPrefsDir.h"

namespace {

using Json = nlohmann::json;

// Round numbers make the scaled results easy to work out: start with 10, grow by 2, stop at 60,
// the same for each side.
struct FixedBalance : IPopulationBalance {
    float GetStartPopulation(PlayerType) override { return 10.0f; }
    float GetPopulationRate(PlayerType) override { return 2.0f; }
    float GetBuildingPopulationLimit(PlayerType) override { return 60.0f; }
};

// Reports a battle as not started until a test sets the flag, which the fighter test does before
// it sends units.
struct Battle : IBattleState {
    bool started = false;
    bool IsGameStarted() const override { return started; }
    bool IsTutorial() const override { return false; }
};

// In an nlohmann initializer list, pairs that begin with a string become an object, while the
// position, a pair of numbers, becomes an array of two.
Json BuildingJson(const std::string& id, float x, float y) { return {{"id", id}, {"position", {x, y}}}; }

// Player p, bots b1 and b2 (spawn order b2 then b1), a neutral garrison n of a level-2 spawner.
Json DuelStage() {
    // The neutral gets its own garrison and cap, both different from the shared balance, so the
    // tests can tell which of the two a building follows.
    Json n = BuildingJson("n", 0, 0);
    n["startPopulation"] = 7;
    n["cap"] = 12;
    n["level"] = 2;
    Json b1 = BuildingJson("b1", -3, 6);
    b1["level"] = 2;
    // The buildings list b1 before b2 but the spawns name b2 first, so a builder that gave out
    // sides in building order would be caught.
    return {{"buildings", {BuildingJson("p", 0, -6), b1, BuildingJson("b2", 3, 6), n}},
            {"spawns",
             {{{"type", "Player"}, {"building", "p"}}, {{"type", "Bot"}, {"building", "b2"}},
              {{"type", "Bot"}, {"building", "b1"}}}}};
}

// Tests index into this list: 0 is the player's building, 1 the bot's and 2 the neutral. The
// origin moves the whole stage, and tests stack stages at 0, 18 and 36 to keep them apart.
Json SmallStage(float originY) {
    Json stage = {{"origin", {0, originY}},
                  {"buildings", {BuildingJson("p", 0, -5), BuildingJson("b", 0, 5), BuildingJson("n", 2, 0)}},
                  {"spawns", {{{"type", "Player"}, {"building", "p"}}, {{"type", "Bot"}, {"building", "b"}}}}};
    return stage;
}

class LevelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The level files live inside the temporary directory of the preferences, so each test
        // starts with no files and no saved progress.
        content = prefsDir.Path() / "content";
        std::filesystem::create_directories(content / "levels");
        store = std::make_unique<Platform::Preferences>(prefsDir.Path());
    }
    // Puts back the console level that the broken-file test raises, so later tests print as usual.
    void TearDown() override { Platform::Log::SetConsoleLevel(Platform::LogLevel::Info); }

    void WriteFile(const std::string& reference, const std::string& text) {
        std::ofstream(content / reference) << text;
    }
    void WriteLevel(const std::string& reference, const Json& stages, const std::string& id = "test") {
        WriteFile(reference, Json{{"id", id}, {"stages", stages}}.dump());
    }

    // The scene: level list, dispatcher and controller, bound as the main scene binds them.
    void Start(std::vector<std::string> references) {
        auto& container = engine.GetContainer();
        container.Bind(*store);
        container.Bind<IPopulationBalance>(balance);
        container.Bind<IBattleState>(battle);
        // The asset root is set before the level list and the controller exist, because creating
        // them can start a load.
        engine.Service<Platform::AssetCatalogue>().SetRoot(content);
        LevelListSettings settings;
        for (const std::string& reference : references) settings.levels.emplace_back(reference, reference);
        {
            // This inner scope ends before the controller is created, so the level list and the
            // dispatcher are finished and bound when the controller looks for them.
            Platform::BuildScope scope(engine);
            levels = &engine.CreateGameObject("Levels").AddComponent<LevelSystem>(std::move(settings));
            dispatcher = &engine.CreateGameObject("Dispatcher").AddComponent<EventUIDispatcher>();
            container.Bind(*levels);
            container.Bind(*dispatcher);
        }
        Platform::BuildScope scope(engine);
        controller = &engine.CreateGameObject("LevelController").AddComponent<LevelController>();
        // Subscribing here is early enough for the first level, since its load completes in a
        // later frame. The handler stores addresses, which lets a test compare the level it was
        // told about with the current one.
        changed = Platform::Subscription(controller->LevelChanged(), [this](LevelInfo& level) { changes.push_back(&level); });
        destroyed = Platform::Subscription(controller->LevelDestroyed(), [this] { ++destructions; });
    }

    // Loads complete in a later frame; a few frames of no game time deliver them.
    void Frames(int count = 3) { engine.Run(count, 0.0f); }

    // Needs a live level, so call it after Start and Frames, and again after a reload: the
    // reference it returns belongs to the level that was current at the time.
    LevelInfo& Current() {
        EXPECT_NE(controller->CurrentLevel(), nullptr);
        return *controller->CurrentLevel();
    }
    // Looks through all stages and returns the first match, so with ids repeated between stages it
    // finds the earliest. A reference must refer to something, so an unknown id records a failure
    // and falls back to the first building.
    Building& Named(LevelInfo& level, const std::string& id) {
        for (Building* building : level.GetGameObject().GetComponentsInChildren<Building>(true))
            if (building->GetGameObject().Name() == LevelBuilder::BuildingObjectName(id)) return *building;
        ADD_FAILURE() << "no building " << id;
        return *level.GetGameObject().GetComponentsInChildren<Building>(true).front();
    }

    TempPrefsDir prefsDir;
    std::filesystem::path content;
    std::unique_ptr<Platform::Preferences> store;
    FixedBalance balance;
    Battle battle;
    std::vector<LevelInfo*> changes;
    int destructions = 0;
    Platform::Subscription changed;
    Platform::Subscription destroyed;
    Platform::Engine engine;  // after the fakes it uses, so it goes first
    LevelSystem* levels = nullptr;
    EventUIDispatcher* dispatcher = nullptr;
    LevelController* controller = nullptr;
};

TEST_F(LevelControllerTest, BuildsOwnersPopulationsCapsPathsAndSpawnSides) {
    WriteLevel("levels/a.json", Json::array({DuelStage()}));
    Start({"levels/a.json"});
    EXPECT_EQ(controller->CurrentLevel(), nullptr);  // the load completes in a later frame
    Frames();

    ASSERT_EQ(changes.size(), 1u);
    LevelInfo& level = Current();
    EXPECT_EQ(changes[0], &level);
    // The flag is static, so it stays set for the whole process once a level has been loaded.
    EXPECT_TRUE(LevelController::IsFirstLoaded());
    EXPECT_EQ(level.Name(), "test");

    EXPECT_EQ(Named(level, "p").Owner(), PlayerType::First);
    EXPECT_EQ(Named(level, "b2").Owner(), PlayerType::Second);  // bot sides follow the spawn order
    EXPECT_EQ(Named(level, "b1").Owner(), PlayerType::Third);
    EXPECT_EQ(Named(level, "n").Owner(), PlayerType::Neutral);
    EXPECT_EQ(level.GetPlayerStartBuilding(), &Named(level, "p"));
    EXPECT_EQ(level.SpawnOf(PlayerType::Second)->Selected(), &Named(level, "b2"));

    // Owned buildings follow the shared balance scaled by their level; the neutral keeps its garrison.
    EXPECT_EQ(Named(level, "p").GetPopulation()->CurrentPopulation(), 10);
    EXPECT_EQ(Named(level, "p").GetPopulation()->CurrentCap(), 60);
    // b1 is a level-2 building, which raises the cap of 60 to 90 and the growth of 2 to 2.5. The
    // neutral n has level 2 as well, yet its authored cap of 12 is left as it is.
    EXPECT_EQ(Named(level, "b1").GetPopulation()->CurrentCap(), 90);
    EXPECT_FLOAT_EQ(Named(level, "b1").GetPopulation()->PopulationSpeed(), 2.5f);
    EXPECT_EQ(Named(level, "n").GetPopulation()->CurrentPopulation(), 7);
    EXPECT_EQ(Named(level, "n").GetPopulation()->CurrentCap(), 12);

    const std::vector<Building*> buildings = level.Buildings();
    ASSERT_EQ(buildings.size(), 4u);
    // Paths are looked up in both directions: four buildings give 4 x 3 = 12 ordered pairs, and
    // each must have one.
    for (Building* from : buildings)
        for (Building* to : buildings)
            if (from != to) {
                EXPECT_NE(from->GetPath(*to), nullptr);
            }
}

TEST_F(LevelControllerTest, EarlierStagesStartCapturedAndOnlyTheCurrentOnePlays) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0), SmallStage(18), SmallStage(36)}));
    // Stored before Start, because the level picks its stage when it is built. Stage 0 then counts
    // as won and belongs to the player, and stage 2 has not been reached and stays neutral.
    store->SetInt("current_stage", 1);
    Start({"levels/a.json"});
    Frames();

    LevelInfo& level = Current();
    ASSERT_EQ(level.Stages().size(), 3u);
    EXPECT_EQ(level.CurrentStage(), level.Stages()[1]);
    for (Building* building : level.Stages()[0]->Buildings()) EXPECT_EQ(building->Owner(), PlayerType::First);
    for (Building* building : level.Stages()[2]->Buildings()) EXPECT_EQ(building->Owner(), PlayerType::Neutral);
    const Stage& current = *level.Stages()[1];
    EXPECT_EQ(current.Buildings()[0]->Owner(), PlayerType::First);
    EXPECT_EQ(current.Buildings()[1]->Owner(), PlayerType::Second);
    EXPECT_EQ(current.Buildings()[2]->Owner(), PlayerType::Neutral);
    // Paths only join buildings of the current stage.
    EXPECT_EQ(current.Buildings()[0]->GetPath(*level.Stages()[0]->Buildings()[0]), nullptr);

    level.StartGame(1);
    for (int stage = 0; stage < 3; ++stage)
        for (Building* building : level.Stages()[static_cast<size_t>(stage)]->Buildings())
            EXPECT_EQ(building->IsInactive(), stage != 1) << "stage " << stage;
}

TEST_F(LevelControllerTest, StageNumberIsClampedIntoTheStages) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0), SmallStage(18)}));
    Start({"levels/a.json"});
    Frames();
    LevelInfo& level = Current();
    // Numbers outside the range go to the nearest stage: -3 becomes 0 and 9 becomes 1. The same
    // level is initialised four times, so Init must also cope with being called again.
    for (auto [stageNum, expected] : {std::pair{-3, 0}, {0, 0}, {1, 1}, {9, 1}}) {
        level.Init(stageNum);
        EXPECT_EQ(level.CurrentStage(), level.Stages()[static_cast<size_t>(expected)]) << stageNum;
    }
}

TEST_F(LevelControllerTest, ReloadReusesTheRequestAndBuildsTheNextStage) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0), SmallStage(18)}));
    Start({"levels/a.json"});
    Frames();
    LevelInfo* first = &Current();
    Platform::GameObject* firstObject = &first->GetGameObject();
    // The reference turns false once its object is destroyed, so the test can ask about the old
    // level without touching freed memory.
    const Platform::Ref<Platform::GameObject> watch(firstObject);

    store->SetInt("current_stage", 1);  // a won stage
    levels->ReloadCurrent();
    // No frame has run since ReloadCurrent, so the second level must have been built inside that
    // call.
    ASSERT_EQ(changes.size(), 2u);  // the asset was already loaded: no wait
    EXPECT_EQ(destructions, 1);
    EXPECT_NE(controller->CurrentLevel(), first);
    EXPECT_EQ(Current().CurrentStage(), Current().Stages()[1]);
    for (Building* building : Current().Stages()[0]->Buildings()) EXPECT_EQ(building->Owner(), PlayerType::First);
    // The old level is removed at a frame's end and not during the reload, so one frame has to
    // pass before the reference is checked.
    Frames(1);
    EXPECT_FALSE(watch);  // the old level object is gone
}

TEST_F(LevelControllerTest, DestroyReturnsEveryPooledFighter) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0)}));
    // The pool is registered before any building sends units, since the fighters are taken from it
    // under this key.
    Fighter::RegisterPool(engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY, FighterSettings{});
    Start({"levels/a.json"});
    Frames();
    battle.started = true;
    LevelInfo& level = Current();
    Building& player = *level.Buildings()[0];
    player.SendTo(*level.Buildings()[1]);
    // 20 frames of 1/64 s are about 0.31 s, long enough for units to be out of the building and
    // short enough for them still to be walking.
    engine.Run(20, 1.0f / 64.0f);  // two waves leave
    const auto walking = level.GetGameObject().GetComponentsInChildren<Fighter>();
    ASSERT_FALSE(walking.empty());

    controller->DestroyLevel();
    EXPECT_EQ(controller->CurrentLevel(), nullptr);
    EXPECT_EQ(destructions, 1);
    auto& pool = engine.Service<Platform::ObjectPool>();
    // Equal counts mean that each walking fighter came back. The pool keeps them alive, which is
    // why the pointers gathered before the destruction can still be used.
    EXPECT_EQ(pool.RestingCount(Fighter::DEFAULT_POOL_KEY), walking.size());
    for (Fighter* fighter : walking) EXPECT_FALSE(fighter->GetGameObject().ActiveSelf());
    Frames(1);
    // The level object is gone after this frame. A fighter still attached to it would have been
    // destroyed too, so the count shows that they were moved out first.
    EXPECT_EQ(pool.RestingCount(Fighter::DEFAULT_POOL_KEY), walking.size());  // not destroyed with the level

    controller->DestroyLevel();  // nothing is live: nothing happens
    EXPECT_EQ(destructions, 1);
}

TEST_F(LevelControllerTest, BrokenLevelFilesAreReportedAndTheNextLevelIsBuilt) {
    // Describes one way a level file can be wrong and the text the log must hold. The reported
    // text starts with the file and, where the content is at fault, the path to the value, so
    // whoever wrote the level can find it.
    struct Case {
        const char* name;
        std::string text;  // empty: the file is missing
        const char* reported;
    };
    const std::vector<Case> cases = {
        {"malformed", "{ \"stages\": [", "levels/broken.json"},
        {"missing", "", "levels/broken.json: file not found"},
        {"no player", Json{{"stages", {{{"buildings", {BuildingJson("b", 0, 0)}}, {"spawns", {{{"type", "Bot"}, {"building", "b"}}}}}}}}.dump(),
         "levels/broken.json: stages[0].spawns: needs exactly one Player spawn point"},
        {"unknown spawn building", Json{{"stages", {{{"buildings", {BuildingJson("p", 0, 0)}}, {"spawns", {{{"type", "Player"}, {"building", "x"}}}}}}}}.dump(),
         "levels/broken.json: stages[0].spawns[0].building: no building \"x\""},
    };
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote. The missing-file case depends on this, and
        // removing a file that does not exist is not an error.
        std::filesystem::remove(content / "levels/broken.json");
        if (!c.text.empty()) WriteFile("levels/broken.json", c.text);
        WriteLevel("levels/good.json", Json::array({SmallStage(0)}), "good");
        // Each case gets its own engine, so a file loaded for one case is not reused in the next.
        // No dispatcher and no battle state are bound here, so the controller has to build a level
        // without them.
        Platform::Engine local;
        local.GetContainer().Bind(*store);
        local.GetContainer().Bind<IPopulationBalance>(balance);
        local.Service<Platform::AssetCatalogue>().SetRoot(content);
        LevelListSettings settings;
        // The broken level comes first, so the good one can become current only if the list moves
        // past the failure.
        settings.levels = {Level("broken", "levels/broken.json"), Level("good", "levels/good.json")};
        Platform::LogCapture log;
        LevelSystem* list = nullptr;
        {
            Platform::BuildScope scope(local);
            list = &local.CreateGameObject("Levels").AddComponent<LevelSystem>(std::move(settings));
            local.GetContainer().Bind(*list);
        }
        LevelController* made = nullptr;
        {
            Platform::BuildScope scope(local);
            made = &local.CreateGameObject("LevelController").AddComponent<LevelController>();
        }
        // Six frames, twice what Frames runs, because two loads have to complete one after the
        // other.
        local.Run(6, 0.0f);
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, c.reported));
        ASSERT_NE(made->CurrentLevel(), nullptr);
        EXPECT_EQ(made->CurrentLevel()->Name(), "good");
        // Skipping a broken level must not be saved as progress, or the player would not get it
        // back once the file is repaired. The store is shared by all cases, so the key must stay
        // absent through each of them.
        EXPECT_FALSE(store->HasKey(LevelSystem::SAVED_LEVEL_RAW_NUM_PREFIX));  // progress untouched
    }
}

TEST_F(LevelControllerTest, BadNumbersAreClampedWithAWarning) {
    Json stage = SmallStage(0);
    stage["buildings"][2]["startPopulation"] = -4;
    // Only x is outside the field: 9 is pulled to the edge at 5, while y is kept. The garrison of
    // -4 becomes 0, and each correction names the exact value in its warning.
    stage["buildings"][2]["position"] = {9, 0};
    WriteLevel("levels/a.json", Json::array({stage}));
    Platform::LogCapture log;
    Start({"levels/a.json"});
    Frames();
    Building& neutral = Named(Current(), "n");
    EXPECT_EQ(neutral.GetPopulation()->CurrentPopulation(), 0);
    EXPECT_FLOAT_EQ(neutral.GetTransform().Position().x, 5.0f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "stages[0].buildings[2].startPopulation: -4 is below 0"));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "stages[0].buildings[2].position"));
}

// The authored radius is in world units, whatever the building's size: the tower
// shoots that far and its ring is drawn that wide.
TEST_F(LevelControllerTest, AScaledTowerShootsAndDrawsItsAuthoredRadius) {
    Json stage = SmallStage(0);
    // update adds the tower's keys and leaves the id and position of the neutral as they were.
    stage["buildings"][2].update({{"kind", "Tower"}, {"scale", 2.0}, {"radius", 3.0}});
    WriteLevel("levels/a.json", Json::array({stage}));
    Start({"levels/a.json"});
    Frames();
    // 50 frames of 0.02 s make one second, enough for the ring to reach its final size before it
    // is measured.
    engine.Run(50, 0.02f);  // the ring's scale tween and the building's first pulse
    const Tower* tower = Named(Current(), "n").GetComponent<Tower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->Radius(), 3.0f);
    // A radius of 3 gives a diameter of 6 in world units. If the building's scale of 2 were
    // applied on top, the ring would come out at 12.
    EXPECT_FLOAT_EQ(tower->GetParts().towerRadius->LossyScale().x, 6.0f) << "the ring's world diameter";
}

TEST_F(LevelControllerTest, FindOpponentAnswersLoadedOnlyWithALiveLevel) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0)}));
    Start({"levels/a.json"});
    int loaded = 0;
    dispatcher->AddHandler("Loaded", [&loaded] { ++loaded; });
    // The load has not completed yet, so there is no level and the request goes unanswered. The
    // same raise after Frames gets its answer.
    dispatcher->Raise("FindOpponent");
    EXPECT_EQ(loaded, 0);
    Frames();
    dispatcher->Raise("FindOpponent");
    EXPECT_EQ(loaded, 1);
}

TEST_F(LevelControllerTest, AMissingLevelObjectLeavesTheLiveLevel) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0)}));
    Start({"levels/a.json"});
    Frames();
    LevelInfo* live = controller->CurrentLevel();
    Platform::LogCapture log;
    // The missing object must be noticed before the old level is torn down; otherwise the game
    // would be left with no battlefield at all.
    controller->CreateLevel(nullptr, "levels/a.json");
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[LevelController] Level not loaded!"));
    EXPECT_EQ(controller->CurrentLevel(), live);
    EXPECT_EQ(destructions, 0);
}

}  // namespace

namespace {

TEST_F(LevelControllerTest, AStagesBuildingScaleSizesAllItsBuildingsAndKeepsTowerRangesInWorldUnits) {
    Json packed = SmallStage(18);
    packed["buildingScale"] = 0.5;
    Json tower = BuildingJson("t", -2, 0);
    tower["kind"] = "Tower";
    tower["radius"] = 3;
    // The tower is added to this stage alone, so its id "t" is unique in the level and Named
    // cannot pick a building from stage 0 by mistake.
    packed["buildings"].push_back(tower);
    WriteLevel("levels/a.json", Json::array({SmallStage(0), packed}));
    store->SetInt("current_stage", 1);
    Start({"levels/a.json"});
    Frames();
    LevelInfo& level = Current();
    for (Building* building : level.Stages()[1]->Buildings())
        EXPECT_EQ(building->GetTransform().LocalScale(), glm::vec3(0.5f)) << building->GetGameObject().Name();
    for (Building* building : level.Stages()[0]->Buildings())
        EXPECT_EQ(building->GetTransform().LocalScale(), glm::vec3(1.0f)) << "another stage is left alone";
    const Tower* gun = Named(level, "t").GetComponent<Tower>();
    ASSERT_NE(gun, nullptr);
    // The tower shoots in world units at its own position, so its radius is the authored one.
    EXPECT_FLOAT_EQ(gun->Radius(), 3.0f);
}

TEST_F(LevelControllerTest, EachStageGetsAGroundInTheLevelsEnvironmentColour) {
    Json level = {{"id", "green"},
                  {"environment", {{"color", "#204060"}}},
                  {"stages", {SmallStage(0), SmallStage(18)}}};
    WriteFile("levels/a.json", level.dump());
    // The same JSON is changed and written again, so the two files differ in nothing but the id
    // and the colour.
    level["environment"]["color"] = "teal";
    level["id"] = "broken";
    WriteFile("levels/b.json", level.dump());
    Platform::LogCapture log;
    Start({"levels/a.json", "levels/b.json"});
    Frames();
    // Each pair of hex digits is one channel from 0 to 255, so 0x20 is 32 / 255, about 0.125. The
    // text has no alpha digits, and the colour comes out fully opaque.
    const glm::vec4 expected(0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1.0f);
    EXPECT_EQ(Current().Enviroment().CurrentColor(), expected);
    for (Stage* stage : Current().Stages()) {
        Platform::Transform* ground = stage->GetTransform().Find(LevelScenery::OBJECT_NAME);
        ASSERT_NE(ground, nullptr);
        const auto tiles = ground->GetGameObject().GetComponentsInChildren<BattlefieldSprite>();
        ASSERT_GT(tiles.size(), 10u);
        for (const BattlefieldSprite* tile : tiles) {
            EXPECT_EQ(tile->Color(), expected);
            // Local positions are compared, so the same limits fit the stage at 0 and the one
            // moved to 18.
            const glm::vec3 at = tile->GetTransform().LocalPosition();
            EXPECT_LE(std::abs(at.x), 5.0f) << "a tile centred off the field";
            EXPECT_LE(std::abs(at.y), 8.0f);
        }
    }

    // Levels are loaded by their index in the list, so 1 is the second file. An unreadable colour
    // does not make the level count as broken: it is still built and becomes current.
    levels->Load(1);  // a colour it cannot read: the default, with a warning
    Frames();
    EXPECT_EQ(Current().Name(), "broken");
    EXPECT_EQ(Current().Enviroment().CurrentColor(), EnviromentConfig::DEFAULT_COLOR);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "environment.color: \"teal\" is not a colour"));
}

TEST_F(LevelControllerTest, OnlyTheCurrentStagePopsIn) {
    WriteLevel("levels/a.json", Json::array({SmallStage(0), SmallStage(18)}));
    Start({"levels/a.json"});
    Frames();  // no game time: the pop has not begun to grow
    // Looks the stage up again on each call, so the same helper serves before and after the
    // animation has run.
    const auto visualsOf = [this](size_t stage) {
        return Current().Stages()[stage]->GetComponentsInChildren<BuildingVisual>();
    };
    ASSERT_FALSE(visualsOf(0).empty());
    // A building that pops in starts at scale 0. The visuals of the waiting stage stand at full
    // size from the start.
    for (BuildingVisual* visual : visualsOf(0))
        EXPECT_EQ(visual->GetTransform().LocalScale(), glm::vec3(0.0f));
    for (BuildingVisual* visual : visualsOf(1))
        EXPECT_EQ(visual->GetTransform().LocalScale(), glm::vec3(1.0f));
    // 40 frames of 1/64 s make 0.625 s, by which time the pop must be over. The end scale is
    // compared with a small tolerance because the animation reaches it through float steps.
    engine.Run(40, 1.0f / 64.0f);
    for (BuildingVisual* visual : visualsOf(0))
        EXPECT_LT(glm::distance(visual->GetTransform().LocalScale(), glm::vec3(1.0f)), 1e-4f);
}

}  // namespace
