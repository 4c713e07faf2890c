/*
 * Carries out a send order as a routine that takes units from the building in small portions and
 * turns each unit into a pooled fighter. SpawnAndSend stores the amount, target and path that the
 * routine works from, and StopSending clears them, so one order runs at a time. The fighters of an
 * order join one group, created before the first wave, and share its speed. Awake must have run
 * before an order, since it finds the pool.
 */
#include "battlefield/Spawner.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Time.h"
#include "platform/Transform.h"

Spawner::Spawner(FighterSettings fighter, std::string poolKey)
    : _fighter(std::move(fighter)), _poolKey(std::move(poolKey)) {
    SetTicks(false, false);
}

// Kept for later, because pooled fighters are made during battle and get their services in
// CreateEntity.
void Spawner::Inject(Platform::Container& container) { _container = &container; }

void Spawner::Awake() {
    _selfBuilding = GetComponent<Building>();
    _pool = &GetEngine().Service<Platform::ObjectPool>();
    // Spawners with the same key share one template, so whoever registers the key first decides
    // the fighter settings.
    if (!_pool->IsRegistered(_poolKey)) Fighter::RegisterPool(*_pool, _poolKey, _fighter.Settings());
}

float Spawner::GetBurstDelay() const {
    // BURST_WAVES_LEN * s / (NORMAL_SPEED * s): the scale cancels, and dividing it out
    // keeps a building of scale 0 from producing NaN.
    return BURST_WAVES_LEN / Fighter::NORMAL_SPEED;
}

float Spawner::FighterSpeed() const { return Fighter::NORMAL_SPEED * GetTransform().LocalScale().x; }

// Odd indices go above the middle and even ones below: index 3 gives ceil(1.5) = 2 and lane 1.0,
// index 4 gives lane 0.0. Index 5 would give 1.25, outside the path, so a larger wave needs
// another spacing.
float Spawner::LaneStep(int index) {
    const float a = std::ceil(static_cast<float>(index) * 0.5f);
    return index % 2 == 1 ? 0.5f + a * 0.25f : 0.5f - a * 0.25f;
}

void Spawner::SpawnAndSend(int amount, Building& target, const std::vector<PathNode>& path) {
    // The old order ends even when the new one is refused below.
    StopSending();
    if (!_selfBuilding) _selfBuilding = GetComponent<Building>();
    if (!_selfBuilding) {
        Platform::Log::Error(ClassName(), fmt::format("{} has no building to send from", GetGameObject().Name()));
        return;
    }
    if (&target == _selfBuilding) {
        Platform::Log::Warning(ClassName(), fmt::format("{} cannot send to itself", GetGameObject().Name()));
        return;
    }
    _targetAmount = amount;
    _targetBuilding.Reset(&target);
    // Copied, so the routine does not depend on the caller's vector staying alive.
    _path = path;
    _spawnRoutine = StartRoutine(SpawnRoutine());
}

void Spawner::StopSending() {
    if (_spawnRoutine != 0) StopRoutine(_spawnRoutine);
    _spawnRoutine = 0;
    _targetAmount = 0;
    _targetBuilding.Reset();
    _path.clear();
}

// An order of 12 leaves as 5, 5 and 2 if the building can supply them. What counts is the number
// RemovePopulation returns: a short return makes a smaller wave, and 0 ends the order with the
// rest unsent.
Platform::Routine Spawner::SpawnRoutine() {
    Building& self = *_selfBuilding;
    int allocate = std::min(_targetAmount, UNITS_PER_WAVE);
    int removed = self.RemovePopulation(allocate);

    Building* target = _targetBuilding.Get();
    const glm::vec3 from = GetTransform().Position();
    const glm::vec3 to = target->GetTransform().Position();
    const glm::quat rotation = Platform::RotationZ(glm::degrees(std::atan2(to.y - from.y, to.x - from.x)));

    std::vector<glm::vec3> groupPath;
    groupPath.reserve(_path.size());
    // The group follows the middle of the corridor, while its fighters keep to their own lanes.
    for (const PathNode& node : _path) groupPath.push_back(node.GetPointByStep(0.5f));
    const int group = FighterGroupsSystem::CreateNewGroup(std::move(groupPath), FighterSpeed(), self.Owner(),
                                                          target, &self, GetTime().GameTime());

    while (removed > 0 && _targetAmount > 0) {
        _targetAmount -= removed;
        allocate = std::min(_targetAmount, UNITS_PER_WAVE);
        BurstWave(removed, rotation, group, removed);
        co_await Platform::WaitForSeconds{GetBurstDelay()};
        // A target destroyed meanwhile ends the order before more units leave home.
        if (!_targetBuilding) break;
        removed = self.RemovePopulation(allocate);
    }
    // Clearing the target makes IsSending false, and a zero handle keeps a later StopSending from
    // stopping a routine that has already finished.
    _targetBuilding.Reset();
    _targetAmount = 0;
    _spawnRoutine = 0;
}

void Spawner::BurstWave(int count, glm::quat rotation, int groupNum, int allocated) {
    Building* target = _targetBuilding.Get();
    if (!target) return;
    const glm::vec3 position = GetTransform().Position();
    // Each fighter carries one unit, so the number spawned matches the number taken from the
    // building.
    for (int i = 0; i < count && allocated > 0; ++i, --allocated)
        CreateEntity(position, rotation, *target, LaneStep(i), groupNum, 1);
}

void Spawner::CreateEntity(glm::vec3 position, glm::quat rotation, Building& target, float step, int groupNum,
                           int amount) {
    Platform::GameObject& object = _pool->Spawn(_poolKey, position, rotation, FighterParent());
    Fighter* fighter = object.GetComponent<Fighter>();
    if (!fighter) {
        Platform::Log::Error(ClassName(), fmt::format("pool key \"{}\" made no fighter", _poolKey));
        _pool->Despawn(object);
        return;
    }
    const float scale = GetTransform().LocalScale().x;
    // A reused object may still have the size given by another building.
    object.GetTransform().SetLocalScale(glm::vec3(scale));
    if (_container)
        for (const auto& component : object.Components()) component->Inject(*_container);
    // Init comes after injection, so the fighter has its services when it starts, and before the
    // group takes it in.
    fighter->Init(_selfBuilding->Owner(), target, step, _path, amount, FighterSpeed());
    FighterGroupsSystem::AddFighterToGroup(groupNum, *fighter, GetTime().GameTime());
}

Platform::Transform* Spawner::FighterParent() {
    // The flag tells an explicit null parent, meaning none, from a parent that was not set, which
    // falls back to the root.
    if (_hasFighterParent) return _fighterParent;
    Platform::Transform& root = GetTransform().Root();
    return &root == &GetTransform() ? nullptr : &root;
}
