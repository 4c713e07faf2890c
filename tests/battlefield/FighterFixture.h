#pragma once
// A headless battlefield for fighter tests: buildings made in code with a fixed
// balance, the movement system, the fighter pool, one worker, a manual clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/ObjectPool.h"
#include "platform/Physics2D.h"

namespace FighterTesting {

class FixedBalance : public IPopulationBalance {
public:
    float GetStartPopulation(PlayerType) override { return 0.0f; }
    float GetPopulationRate(PlayerType) override { return 1.0f; }
    float GetBuildingPopulationLimit(PlayerType) override { return 100.0f; }
};

// 1/64 s: a binary fraction, so 16 frames make exactly one 0.25 s wave delay.
inline constexpr float FRAME = 1.0f / 64.0f;

class FighterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FighterGroupsSystem::Clear();
        _engine.Service<Platform::JobSystem>().SetWorkerCount(1);
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _level = &_engine.CreateGameObject("Level");
    }
    void TearDown() override { FighterGroupsSystem::Clear(); }

    // A building under the level root with `population` units once the first frame ran.
    Building& AddBuilding(const std::string& name, PlayerType owner, glm::vec3 position, float scale = 1.0f) {
        Platform::BuildScope scope(_engine);
        Platform::GameObject& object = _engine.CreateGameObject(name, &_level->GetTransform());
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(glm::vec3(scale));
        object.AddComponent<Population>();
        object.AddComponent<Spawner>(_settings);
        Building& building = object.AddComponent<Building>(owner);
        building.SetServices(&_balance, nullptr);
        return building;
    }

    // Runs the Start of new components (the buildings' stats) in a frame of no time.
    void StartFrame() { _engine.Tick(0.0f); }

    static void SetPopulation(Building& building, int amount) {
        building.GetPopulation()->SetCurrentPopulation(amount);
    }

    // The straight four-node corridor from `from` to `to`, `halfWidth` to each side.
    static std::vector<PathNode> Corridor(glm::vec3 from, glm::vec3 to, float halfWidth = 1.0f) {
        const glm::vec3 d = glm::normalize(to - from);
        const glm::vec3 left(-d.y, d.x, 0.0f);
        const glm::vec3 p1 = from + d * halfWidth;
        const glm::vec3 p2 = to - d * halfWidth;
        return {PathNode{from, from, {}}, PathNode{p1 + left * halfWidth, p1 - left * halfWidth, {}},
                PathNode{p2 + left * halfWidth, p2 - left * halfWidth, {}}, PathNode{to, to, {}}};
    }

    // A live fighter of `owner` at `position` walking `path` to `target`.
    Fighter& SpawnFighter(PlayerType owner, Building& target, const std::vector<PathNode>& path,
                          glm::vec3 position, float step = 0.5f) {
        auto& pool = _engine.Service<Platform::ObjectPool>();
        if (!pool.IsRegistered(Fighter::DEFAULT_POOL_KEY))
            Fighter::RegisterPool(pool, Fighter::DEFAULT_POOL_KEY, _settings);
        Platform::GameObject& object = pool.Spawn(Fighter::DEFAULT_POOL_KEY, position,
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &_level->GetTransform());
        Fighter& fighter = *object.GetComponent<Fighter>();
        fighter.Init(owner, target, step, path, 1, Fighter::NORMAL_SPEED);
        return fighter;
    }

    Platform::NullAudio& Audio() {
        return static_cast<Platform::NullAudio&>(_engine.Service<Platform::AudioService>().Get());
    }
    int Played(const std::string& sound) {
        int count = 0;
        for (const auto& played : Audio().History()) count += played.sound == sound ? 1 : 0;
        return count;
    }

    Platform::Engine _engine;
    FixedBalance _balance;
    FighterSettings _settings;
    FighterMovementSystem* _movement = nullptr;
    Platform::GameObject* _level = nullptr;
};

}  // namespace FighterTesting
