#pragma once
// One moment of a bot's prediction: every building (at index = Id) and every
// moving group. A state never changes once built: its lists are shared with its
// copies read-only, and each prediction step builds a new state from copies.
#include <memory>
#include <ranges>
#include <span>
#include <vector>

#include "bots/v3/BuildingModel.h"
#include "bots/v3/GroupModel.h"

namespace Tessel::Bot::V3 {

class State {
public:
    static constexpr float NOT_DEFINED = -1.0f;

    // Copies the records.
    State(std::span<const BuildingModel> buildings, std::span<const GroupModel> groups, float timestamp);
    // Keeps the lists.
    State(std::vector<BuildingModel>&& buildings, std::vector<GroupModel>&& groups, float timestamp);

    float Timestamp() const { return _timestamp; }
    float TargetReachTime() const { return _targetReachTime; }
    void SetTargetReachTime(float time) { _targetReachTime = time; }

    const std::vector<BuildingModel>& Buildings() const { return *_buildings; }
    const std::vector<GroupModel>& Groups() const { return *_groups; }
    std::vector<BuildingModel> CopyBuildings() const { return *_buildings; }
    std::vector<GroupModel> CopyGroups() const { return *_groups; }

    // The owner's buildings in list order, evaluated as they are iterated.
    auto GetMyBuildings(PlayerType owner) const {
        return *_buildings | std::views::filter([owner](const BuildingModel& b) { return b.Owner == owner; });
    }
    auto GetNotMy(PlayerType owner) const {
        return *_buildings | std::views::filter([owner](const BuildingModel& b) { return b.Owner != owner; });
    }
    int CountBuildings(PlayerType owner) const;

    // Units in the owner's buildings plus units of the owner's groups on the way.
    float GetForces(PlayerType owner) const;
    // Growth per second of the owner's buildings below their cap.
    float CalculateMySpawn(PlayerType owner) const;

private:
    std::shared_ptr<const std::vector<BuildingModel>> _buildings;
    std::shared_ptr<const std::vector<GroupModel>> _groups;
    float _timestamp = 0;
    float _targetReachTime = NOT_DEFINED;
};

}  // namespace Tessel::Bot::V3
