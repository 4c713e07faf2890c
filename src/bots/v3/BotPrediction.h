#pragma once
// The coarse forward simulation a bot judges a move with: groups walk their
// paths, lose units to enemy groups they cross (and to towers), sources keep
// emitting waves into the groups they started, arrivals reinforce, wear down or
// capture, and buildings grow. Every operation takes a state and builds a new
// one from copies; the live battlefield is read only through the immutable
// StaticWorld, so a worker thread may run it while the battle goes on.
#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "bots/v3/BotPresetV3.h"
#include "bots/v3/BotUtility.h"
#include "bots/v3/Command.h"
#include "bots/v3/GroupColumn.h"
#include "bots/v3/State.h"
#include "bots/v3/WorldSnapshot.h"

namespace Tessel::Bot::V3 {

class BotV3Debugger;

// A calculation that cannot go on (a source without a stored path to its target).
class CalculationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BotPrediction {
public:
    static constexpr float UNITS_PER_WAVE = 5.0f;

    // `debugger` (main thread only) records every step; null on a worker.
    BotPrediction(PlayerType owner, BotPresetV3 preset, std::shared_ptr<const StaticWorld> world,
                  BotV3Debugger* debugger = nullptr);

    PlayerType Owner() const { return _owner; }
    const BotPresetV3& Preset() const { return _preset; }
    BotV3Debugger* Debugger() const { return _debugger; }
    const StaticWorld* World() const { return _world.get(); }

    State ExecuteCommand(const State& state, const Command& command) const;
    // Throws CalculationError when a source has no stored path to the target.
    State Move(std::vector<BuildingModel> buildings, std::vector<GroupModel> groups, float timestamp,
               const Command& command) const;
    State TraceState(const State& state, float step) const;

    // The same rules on lists the caller owns, changed in place: a candidate is
    // copied once and then stepped, instead of copied at every step. With
    // `borrowPaths` the new groups point at the stored paths without sharing them
    // (no reference counting), for callers that drop them before this prediction.
    // With `borrowPaths` the new groups point at the stored paths without sharing
    // them (no reference counting), for callers that drop the groups before this
    // prediction.
    void ExecuteCommandInPlace(std::vector<BuildingModel>& buildings, std::vector<GroupModel>& groups,
                               float timestamp, const Command& command, bool borrowPaths = false) const;
    // One step from `timestamp`; returns the new timestamp.
    float TraceInPlace(std::vector<BuildingModel>& buildings, std::vector<GroupModel>& groups,
                       float timestamp, float step) const;
    // The group a source starts when it sends to `target`, and the source as it is left.
    GroupModel StartGroup(const BuildingModel& source, int target, float timestamp, bool borrowPath = false) const;
    static BuildingModel EmptiedSource(const BuildingModel& source, float timestamp);

    // Whether any building in `buildings` can shoot; without one the tower term is zero.
    static bool AnyTower(const std::vector<BuildingModel>& buildings);
    // The tower term of one group, standing `accumulatedLen` along its path with `amount` units.
    float TowersAmount(const std::vector<BuildingModel>& buildings, const GroupModel& group, float amount,
                       float accumulatedLen, float step) const;
    // One wave of `group` fed from its source when it is due.
    static void FeedGroup(std::vector<BuildingModel>& buildings, GroupModel& group, float timestamp);
    // The units of the next wave of a group holding `amount` at the end of its path.
    static float WaveOf(float amount) { return std::clamp(amount, 0.0f, UNITS_PER_WAVE); }
    // A wave of `owner` reinforcing, wearing down or capturing building `buildingId`.
    void ReceiveWave(BuildingModel& building, int buildingId, PlayerType owner, float wave,
                     float timestamp) const;

    void CalculateGroupsMoving(const std::vector<BuildingModel>& buildings, std::vector<GroupModel>& groups,
                               float step) const;
    float CalculateTowersIntersectionAmount(const std::vector<BuildingModel>& buildings,
                                            const GroupModel& group, float step) const;
    float CalculateGroupsIntersectionAmount(const std::vector<GroupModel>& groups, std::size_t groupIndex,
                                            float step) const;
    void CalculateBuildingsToGroupAmount(std::vector<BuildingModel>& buildings,
                                         std::vector<GroupModel>& groups, float timestamp) const;
    void CalculateGroupToBuildingsAmount(std::vector<BuildingModel>& buildings,
                                         std::vector<GroupModel>& groups, float timestamp) const;
    static void UpdateSpawnBuildings(std::vector<BuildingModel>& buildings, float timestamp, float step);

    static float GetKilledAmountFromSegment(float amount, float otherAmount);
    static float GetKilledAmountFromTower(float amount, float step, float towerAttackRate);

private:
    PlayerType _owner;
    BotPresetV3 _preset;
    std::shared_ptr<const StaticWorld> _world;
    BotV3Debugger* _debugger;
};

}  // namespace Tessel::Bot::V3
