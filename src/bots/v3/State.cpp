/*
 * Holds the buildings and groups of one moment behind shared pointers to const lists, so copying a
 * state copies pointers and not records. The remaining functions walk those lists anew on each
 * call and cache nothing.
 */
#include "bots/v3/State.h"

namespace Tessel::Bot::V3 {

State::State(std::span<const BuildingModel> buildings, std::span<const GroupModel> groups, float timestamp)
    : _buildings(std::make_shared<const std::vector<BuildingModel>>(buildings.begin(), buildings.end())),
      _groups(std::make_shared<const std::vector<GroupModel>>(groups.begin(), groups.end())),
      _timestamp(timestamp) {}

// Moves the vectors into the shared lists, so no record is copied and the caller's vectors should
// not be read afterwards.
State::State(std::vector<BuildingModel>&& buildings, std::vector<GroupModel>&& groups, float timestamp)
    : _buildings(std::make_shared<const std::vector<BuildingModel>>(std::move(buildings))),
      _groups(std::make_shared<const std::vector<GroupModel>>(std::move(groups))),
      _timestamp(timestamp) {}

int State::CountBuildings(PlayerType owner) const {
    int count = 0;
    for (const BuildingModel& building : *_buildings) count += building.Owner == owner ? 1 : 0;
    return count;
}

// Units a group's source still has to emit (TargetAmount) are not added for the group.
float State::GetForces(PlayerType owner) const {
    float forces = 0;
    for (const BuildingModel& building : *_buildings)
        if (building.Owner == owner) forces += building.CurrentPopulation;
    for (const GroupModel& group : *_groups)
        if (group.Owner == owner) forces += group.Amount;
    return forces;
}

float State::CalculateMySpawn(PlayerType owner) const {
    float spawn = 0;
    // A building exactly at its limit adds nothing: 10 of 20 units at rate 1 and 20 of 20 at rate
    // 2 give 1.
    for (const BuildingModel& building : *_buildings)
        if (building.Owner == owner && building.CurrentPopulation < building.SpawnLimit) spawn += building.SpawnRate;
    return spawn;
}

}  // namespace Tessel::Bot::V3
