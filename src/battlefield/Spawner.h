#pragma once
// Turns a send order of a building into waves of fighters: at most UNITS_PER_WAVE
// units leave every GetBurstDelay() seconds, each on its own lane of the path.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/Fighter.h"
#include "battlefield/PathNode.h"
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace Platform {
class Container;
class ObjectPool;
class Transform;
}  // namespace Platform

class Building;

class Spawner : public Platform::Component {
public:
    static constexpr int UNITS_PER_WAVE = 5;
    // Length of one wave along the path, in units of the building's scale.
    static constexpr float BURST_WAVES_LEN = 0.75f;

    // `poolKey` names the pooled fighter template (see Fighter::RegisterPool).
    explicit Spawner(FighterSettings fighter = {}, std::string poolKey = Fighter::DEFAULT_POOL_KEY);

    void Inject(Platform::Container& container) override;

    // The template fighter: never initialised, so its Speed is the constructed 5.
    const Fighter& FighterTemplate() const { return _fighter; }
    const std::string& PoolKey() const { return _poolKey; }

    // Seconds a fighter needs to walk one wave length (0.25).
    float GetBurstDelay() const;
    // World units a second the fighters sent from here walk: the normal speed
    // times this building's size, as every fighter is started.
    float FighterSpeed() const;
    // Replaces the running order, if any.
    void SpawnAndSend(int amount, Building& target, const std::vector<PathNode>& path);
    // Cancels the running order; waves already out keep walking.
    void StopSending();
    bool IsSending() const { return _targetBuilding.Get() != nullptr; }
    int TargetAmount() const { return _targetAmount; }

    // Where spawned fighters are parented; by default the root of the building's
    // hierarchy (the live level), or none when the building is itself a root.
    void SetFighterParent(Platform::Transform* parent) { _fighterParent = parent; _hasFighterParent = true; }

    // The lane of the i-th fighter of a wave: 0.5, 0.75, 0.25, 1.0, 0.0.
    static float LaneStep(int index);

protected:
    void Awake() override;

private:
    Platform::Routine SpawnRoutine();
    void BurstWave(int count, glm::quat rotation, int groupNum, int allocated);
    void CreateEntity(glm::vec3 position, glm::quat rotation, Building& target, float step, int groupNum,
                      int amount);
    Platform::Transform* FighterParent();

    Fighter _fighter;
    std::string _poolKey;
    Platform::Container* _container = nullptr;
    Platform::ObjectPool* _pool = nullptr;
    Platform::RoutineHandle _spawnRoutine = 0;
    int _targetAmount = 0;
    Platform::Ref<Building> _targetBuilding;
    Building* _selfBuilding = nullptr;
    std::vector<PathNode> _path;
    Platform::Transform* _fighterParent = nullptr;
    bool _hasFighterParent = false;
};
