#pragma once
// A battlefield stage built in code: buildings with their parts on one object, fake
// balance numbers, a switchable battle state and a counting haptics stand-in.
#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/IBattleState.h"
#include "battlefield/IBuildingSkin.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/IVibration.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"

namespace StageTest {

// Per-side balance values; every side starts with the same defaults.
struct FakeBalance : IPopulationBalance {
    std::array<float, PLAYER_TYPE_COUNT> start{}, rate{}, limit{};
    FakeBalance() {
        start.fill(10.0f);
        rate.fill(1.5f);
        limit.fill(60.0f);
    }
    void Set(PlayerType side, float startPopulation, float populationRate, float populationLimit) {
        start[ToIndex(side)] = startPopulation;
        rate[ToIndex(side)] = populationRate;
        limit[ToIndex(side)] = populationLimit;
    }
    float GetStartPopulation(PlayerType owner) override { return start[ToIndex(owner)]; }
    float GetPopulationRate(PlayerType owner) override { return rate[ToIndex(owner)]; }
    float GetBuildingPopulationLimit(PlayerType owner) override { return limit[ToIndex(owner)]; }
};

struct FakeBattleState : IBattleState {
    bool started = false;
    bool tutorial = false;
    bool IsGameStarted() const override { return started; }
    bool IsTutorial() const override { return tutorial; }
};

struct FakeVibration : IVibration {
    int pulses = 0;
    void VibratePeekTimeout() override { ++pulses; }
};

// Records every skin the building asks for.
class RecordingSkin : public Platform::Component, public IBuildingSkin {
public:
    std::vector<std::pair<PlayerType, bool>> calls;
    void SelectSkin(PlayerType owner, bool isInactive) override { calls.emplace_back(owner, isInactive); }
};

struct BuildingParts {
    Building* building = nullptr;
    Population* population = nullptr;
    Spawner* spawner = nullptr;
    PathHolder* pathHolder = nullptr;
    RecordingSkin* skin = nullptr;
    BattlefieldSprite* selection = nullptr;
    BattlefieldSprite* aim = nullptr;
    BattlefieldLabel* count = nullptr;
};

inline constexpr float FRAME = 1.0f / 64.0f;  // exact in binary, so game times add up exactly
inline constexpr int FIGHTER_LAYER = 8;

class StageFixture : public ::testing::Test {
protected:
    StageFixture() {
        auto& container = engine.GetContainer();
        container.Bind<IPopulationBalance>(balance);
        container.Bind<IBattleState>(battle);
        container.Bind<IVibration>(vibration);
    }

    // A building with a population, spawner, path holder, recording skin, two
    // highlight sprites and a count label, as the building template has them.
    BuildingParts& AddBuilding(const std::string& name, glm::vec2 position, PlayerType owner = PlayerType::Neutral,
                               float scale = 1.0f) {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject(name);
        object.GetTransform().SetPosition(glm::vec3(position, 0.0f));
        object.GetTransform().SetLocalScale(glm::vec3(scale));
        BuildingParts parts;
        parts.selection = &object.CreateChild("Selection").AddComponent<BattlefieldSprite>();
        parts.aim = &object.CreateChild("Aim").AddComponent<BattlefieldSprite>();
        parts.count = &object.CreateChild("Count").AddComponent<BattlefieldLabel>();
        parts.population = &object.AddComponent<Population>(parts.count);
        parts.spawner = &object.AddComponent<Spawner>();
        parts.pathHolder = &object.AddComponent<PathHolder>();
        parts.skin = &object.AddComponent<RecordingSkin>();
        parts.building = &object.AddComponent<Building>(owner);
        parts.building->SetHighlights(parts.selection, parts.aim);
        parts.building->SetAimColors(ENEMY_COLOR, ALLIED_COLOR);
        _parts.push_back(parts);
        buildings.push_back(parts.building);
        return _parts.back();
    }

    BuildingParts& Parts(size_t index) { return _parts[index]; }

    // What level set-up does for the current stage.
    void GeneratePaths() {
        for (Building* building : buildings) {
            building->GetPathHolder()->ClearAllCache();
            building->GetPathHolder()->GeneratePathCache(buildings);
        }
    }

    // A live fighter of `owner` (amount 1) standing at `position`, walking `path` to `target`.
    Fighter& SpawnFighter(PlayerType owner, Building& target, glm::vec2 position = glm::vec2(0.0f),
                          const std::vector<PathNode>& path = {}, float speed = Fighter::NORMAL_SPEED) {
        Fighter* fighter = nullptr;
        {
            Platform::BuildScope scope(engine);
            Platform::GameObject& object = engine.CreateGameObject("Fighter");
            object.SetLayer(FIGHTER_LAYER);
            object.GetTransform().SetPosition(glm::vec3(position, 0.0f));
            fighter = &object.AddComponent<Fighter>();
        }
        fighter->Init(owner, target, 0.5f, path, 1, speed);
        return *fighter;
    }

    // Runs frames until `seconds` of unscaled time have passed.
    void RunSeconds(float seconds) { engine.Run(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }

    Platform::NullAudio& Audio() {
        return static_cast<Platform::NullAudio&>(engine.Service<Platform::AudioService>().Get());
    }
    int PlayedCount(const std::string& sound) {
        int count = 0;
        for (const auto& played : Audio().History())
            if (played.sound == sound) ++count;
        return count;
    }

    static constexpr glm::vec4 ENEMY_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 ALLIED_COLOR{0.0f, 0.0f, 1.0f, 1.0f};

    FakeBalance balance;
    FakeBattleState battle;
    FakeVibration vibration;
    std::vector<Building*> buildings;
    Platform::Engine engine;  // last: its objects go before the fakes they use

private:
    std::deque<BuildingParts> _parts;
};

}  // namespace StageTest
