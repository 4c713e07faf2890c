/*
 * Copies the running battle into data a bot can predict from without touching live objects. Ids
 * are positions in the caller's building span, so the static tables and a start state agree only
 * when both are made from the same span in the same order. StaticWorld::Build fills flat tables in
 * one pass, and its getters then just check ranges and index them. GenerateStartState instead
 * reads the buildings and active groups as they stand at `now`.
 */
#include "bots/v3/WorldSnapshot.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Tower.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace Tessel::Bot::V3 {

namespace {
constexpr const char* COMPONENT = "WorldSnapshot";
// GetPath returns a reference, so a failed lookup needs a null path that outlives the call.
const SharedPath NO_PATH;
}  // namespace

// Tables are laid out row by row: with 4 buildings, source 2 and target 3 share slot 2 * 4 + 3 =
// 11. A null building keeps its id, but its row and column stay at the defaults: empty info, null
// paths, infinite lengths.
std::shared_ptr<const StaticWorld> StaticWorld::Build(std::span<Building* const> buildings) {
    auto world = std::make_shared<StaticWorld>();
    const int count = static_cast<int>(buildings.size());
    world->_count = count;
    // The cast comes before the multiplication so that the product is computed in size_t, not in
    // int.
    world->_paths.resize(static_cast<std::size_t>(count) * count);
    world->_attackedInfos.resize(static_cast<std::size_t>(count) * PLAYER_TYPE_COUNT);
    // Infinity is preset so that pairs skipped below read as unreachable.
    world->_pathLengths.assign(static_cast<std::size_t>(count) * count, std::numeric_limits<float>::infinity());
    for (int s = 0; s < count; ++s) {
        const Building* source = buildings[s];
        if (!source) continue;
        for (PlayerType owner : ALL_PLAYER_TYPES)
            world->_attackedInfos[static_cast<std::size_t>(s) * PLAYER_TYPE_COUNT + ToIndex(owner)] =
                source->AttackedStateInfo(owner);
        for (int t = 0; t < count; ++t) {
            // The diagonal is skipped as well, so the length from a building to itself is
            // infinite, not 0.
            if (t == s || !buildings[t]) continue;
            const std::vector<PathNode>* nodes = source->GetPath(*buildings[t]);
            if (!nodes) continue;
            auto points = std::make_shared<std::vector<glm::vec3>>();
            points->reserve(nodes->size());
            for (const PathNode& node : *nodes) points->push_back(node.GetPointByStep(0.5f));
            float length = 0;
            // Sums the straight steps between neighbouring points: (0,0,0), (3,4,0), (3,10,0)
            // gives 5 + 6 = 11. A stored path with fewer than two points has length 0, unlike a
            // missing one.
            for (std::size_t k = 1; k < points->size(); ++k) length += glm::distance((*points)[k - 1], (*points)[k]);
            world->_pathLengths[static_cast<std::size_t>(s) * count + t] = length;
            world->_paths[static_cast<std::size_t>(s) * count + t] = std::move(points);
        }
    }
    return world;
}

const SharedPath& StaticWorld::GetPath(int sourceId, int targetId) const {
    if (sourceId < 0 || targetId < 0 || sourceId >= _count || targetId >= _count) return NO_PATH;
    return _paths[static_cast<std::size_t>(sourceId) * _count + targetId];
}

// Only the id is range-checked; the owner's index must lie below PLAYER_TYPE_COUNT.
Building::StateInfo StaticWorld::AttackedStateInfo(int id, PlayerType owner) const {
    if (id < 0 || id >= _count) return {};
    return _attackedInfos[static_cast<std::size_t>(id) * PLAYER_TYPE_COUNT + ToIndex(owner)];
}

float StaticWorld::PathLength(int sourceId, int targetId) const {
    if (sourceId < 0 || targetId < 0 || sourceId >= _count || targetId >= _count)
        return std::numeric_limits<float>::infinity();
    return _pathLengths[static_cast<std::size_t>(sourceId) * _count + targetId];
}

BuildingModel WorldSnapshot::MakeBuildingModel(const Building& building, int id, float now, bool withTowers) {
    const Building::StateInfo info = building.CurrentStateInfo();
    BuildingModel model;
    model.Owner = building.Owner();
    model.SpawnRate = info.SpawnRate;
    model.AttackRate = 0;
    model.AttackRadius = 0;
    // The pointer is null when towers are not wanted, so the zeros set above stay; an inactive or
    // disabled tower leaves them too.
    if (const Tower* tower = withTowers ? building.GetComponent<Tower>() : nullptr; tower && tower->IsActiveAndEnabled()) {
        model.AttackRate = tower->FireRate();
        model.AttackRadius = tower->Radius();
    }
    model.Id = id;
    model.CurrentPopulation = building.CurrentPopulation();
    model.SpawnLimit = info.SpawnLimit;
    // The speed live fighters walk at, not the template's: the prediction used to
    // walk them at the template's 5 where they walk at 3 times the building's size,
    // and so foresaw captures far too early.
    model.FighterSpeed = building.FighterSpeed();
    model.Position = building.GetTransform().Position();
    // Relative to the snapshot, so past actions are negative: a block at 95 with `now` at 100
    // gives -5.
    model.LastActionTimestamp = building.LastBlockTimestamp() - now;
    model.BurstDelay = building.BurstDelay();
    model.BurstWidth = building.BurstWidth();
    return model;
}

int WorldSnapshot::GetBuildingId(std::span<Building* const> buildings, const Building* building) {
    const auto found = std::find(buildings.begin(), buildings.end(), building);
    // The null test matters because the span may hold null slots, and a search for null would
    // otherwise match one of them.
    if (building && found != buildings.end()) return static_cast<int>(found - buildings.begin());
    Platform::Log::Error(COMPONENT,
                         fmt::format("Building not exist: {}", building ? building->GetGameObject().Name() : "none"));
    return -1;
}

State WorldSnapshot::GenerateStartState(std::span<Building* const> buildings, float now, bool withTowers) {
    std::vector<BuildingModel> models;
    models.reserve(buildings.size());
    // A null slot still gets a placeholder model, which keeps each model's position equal to its
    // Id.
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        if (buildings[i])
            models.push_back(MakeBuildingModel(*buildings[i], static_cast<int>(i), now, withTowers));
        else
            models.push_back(BuildingModel{.Id = static_cast<int>(i)});
    }

    std::vector<GroupModel> groups;
    for (const FighterGroup* live : FighterGroupsSystem::GetActiveGroups()) {
        GroupModel group;
        group.Owner = live->Owner();
        group.Speed = live->Speed();
        group.Amount = static_cast<float>(live->Amount());
        group.Path = live->SharedPath();
        // A building absent from the span leaves -1 here, and the group is still added.
        group.Target = GetBuildingId(buildings, live->Target());
        group.Source = GetBuildingId(buildings, live->Source());
        // Groups already on the way get no further waves in the model.
        group.TargetAmount = 0;
        group.LastBurstTimestamp = -1;
        // The second argument is the distance walked so far: a group that started 2 seconds ago at
        // speed 3 is 6 units along.
        group.Init(live->StartTimestamp(), (now - live->StartTimestamp()) * group.Speed, live->BurstDelay(),
                   live->BurstWidth());
        groups.push_back(std::move(group));
    }
    return State(std::move(models), std::move(groups), 0);
}

}  // namespace Tessel::Bot::V3
