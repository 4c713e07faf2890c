/*
 * Builds a small battle in the constructor and lets a test drive it through helpers. A test adds
 * its buildings, calls Ready once they are all there, may then set populations and add bots, and
 * moves time on with RunSeconds. AddBuilding fills the shared buildings list and Ready hands that
 * list to each path holder, so a building added afterwards has no stored paths until Ready runs
 * again.
 */
#pragma once
// A headless battlefield with bots: buildings with their parts under a level
// root, stored paths between all of them, the movement system, a started battle,
// fixed balance, one worker for fighters, inline background tasks, a manual clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "battlefield/StageFixture.h"
#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/BotPresetV3.h"
#include "bots/v3/BotV3.h"
#include "bots/v3/BotV3Debugger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Random.h"
#include "platform/TaskPool.h"

namespace BotTesting {

using namespace Tessel::Bot::V3;

// A power of two is exact in a float, so 64 frames add up to exactly one second and frame sums
// pick up no rounding drift.
inline constexpr float FRAME = 1.0f / 64.0f;

class BotBattleFixture : public ::testing::Test {
protected:
    BotBattleFixture() {
        // The groups are reached through a static call, not through the engine, so they are
        // emptied here and again in the destructor to keep tests in one process apart.
        FighterGroupsSystem::Clear();
        auto& container = engine.GetContainer();
        container.Bind<IPopulationBalance>(balance);
        container.Bind<IBattleState>(battle);
        battle.started = true;
        // These arrays are indexed by owner. All owners start out equal, and a test changes single
        // entries afterwards.
        balance.start.fill(0.0f);
        balance.rate.fill(1.0f);
        balance.limit.fill(100.0f);
        engine.Service<Platform::JobSystem>().SetWorkerCount(1);
        engine.Service<Platform::TaskPool>().SetWorkerCount(0);
        engine.Service<Platform::Random>().SetSeed(7);
        engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        level = &engine.CreateGameObject("Level");
    }
    ~BotBattleFixture() override {
        engine.DestroyAll();
        FighterGroupsSystem::Clear();
    }

    Building& AddBuilding(const std::string& name, PlayerType owner, glm::vec2 position, float scale = 1.0f) {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject(name, &level->GetTransform());
        object.GetTransform().SetPosition(glm::vec3(position, 0.0f));
        object.GetTransform().SetLocalScale(glm::vec3(scale));
        object.AddComponent<Population>();
        object.AddComponent<Spawner>();
        object.AddComponent<PathHolder>();
        Building& building = object.AddComponent<Building>(owner);
        buildings.push_back(&building);
        return building;
    }

    // Paths between every pair, then one frame of no time so every building starts.
    void Ready() {
        for (Building* building : buildings) building->GetPathHolder()->GeneratePathCache(buildings);
        engine.Tick(0.0f);
    }

    static void SetPopulation(Building& building, int amount) {
        building.GetPopulation()->SetCurrentPopulation(amount);
    }

    BotV3& AddBot(PlayerType owner, const BotPresetV3& preset, bool debug = false) {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject(std::string("Bot ") + std::string(ToString(owner)));
        if (debug) object.AddComponent<BotV3Debugger>();
        BotCalculationLogicV3& logic = object.AddComponent<BotCalculationLogicV3>();
        logic.SetDebugEnabled(debug);
        BotV3& bot = object.AddComponent<BotV3>(owner);
        bot.SetPreset(&preset);  // the preset must outlive the bot
        bots.push_back(&bot);
        return bot;
    }

    // Rounds to the nearest whole frame: 0.1 seconds is 6.4 frames, plus 0.5 gives 6.9, cut to 6
    // frames or 0.09375 seconds.
    void RunSeconds(float seconds) { engine.Run(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }

    // Members are destroyed in reverse order, so the engine goes before the fakes bound into its
    // container; keep it declared after them.
    StageTest::FakeBalance balance;
    StageTest::FakeBattleState battle;
    std::vector<Building*> buildings;
    std::vector<BotV3*> bots;
    Platform::Engine engine;
    Platform::GameObject* level = nullptr;
};

}  // namespace BotTesting
