/*
 * Steps a copied battlefield forward in coarse time steps and applies a bot's move to it. A move
 * splits each source's population into a first wave, which starts a group, and a remainder, which
 * later steps feed into that group. One step moves the groups and takes their losses, then feeds
 * waves from sources, lands waves on targets and grows the buildings, in that order. The functions
 * that return a State copy its lists and hand them to the in-place versions, so both routes follow
 * one set of rules. Building ids serve as indexes into the building list throughout.
 */
#include "bots/v3/BotPrediction.h"

#include <fmt/format.h>

#include <algorithm>

#include "battlefield/Population.h"
#include "bots/v3/BotUtility.h"
#include "bots/v3/BotV3Debugger.h"

namespace Tessel::Bot::V3 {

namespace {
// Checked before an id is used as an index into the building list. The sign is tested before the
// cast because a negative id would wrap to a huge unsigned number.
bool ValidId(int id, std::size_t count) { return id >= 0 && static_cast<std::size_t>(id) < count; }
}  // namespace

// Holds its own preset and a share of the world, so the stored paths that borrowed groups point at
// last at least as long as this prediction. The debugger is a plain pointer and is not owned.
BotPrediction::BotPrediction(PlayerType owner, BotPresetV3 preset, std::shared_ptr<const StaticWorld> world,
                             BotV3Debugger* debugger)
    : _owner(owner), _preset(std::move(preset)), _world(std::move(world)), _debugger(debugger) {}

// Takes the whole of `otherAmount` off and stops at zero: 5 against 3 leaves 2, 3 against 5 leaves
// 0.
float BotPrediction::GetKilledAmountFromSegment(float amount, float otherAmount) {
    return std::max(amount - otherAmount, 0.0f);
}

// The loss is rate times step, but no more than is there: rate 2 over 0.5 seconds takes 1 unit, or
// 0.4 from a rectangle holding 0.4. The inner max keeps the upper bound from falling below the
// lower one, which std::clamp requires.
float BotPrediction::GetKilledAmountFromTower(float amount, float step, float towerAttackRate) {
    return std::clamp(step * towerAttackRate, 0.0f, std::max(amount, 0.0f));
}

// Applies the order at the state's own timestamp; time moves on only in TraceState. A command that
// is neither Wait nor Move gives the state back as it was.
State BotPrediction::ExecuteCommand(const State& state, const Command& command) const {
    switch (command.Type) {
        case DecisionType::Wait:
            return State(state.CopyBuildings(), state.CopyGroups(), state.Timestamp());
        case DecisionType::Move:
            return Move(state.CopyBuildings(), state.CopyGroups(), state.Timestamp(), command);
        default:
            return state;
    }
}

// Sources are handled one after another, so when a later one throws, the lists already hold the
// groups and emptied buildings of the earlier ones.
void BotPrediction::ExecuteCommandInPlace(std::vector<BuildingModel>& buildings,
                                          std::vector<GroupModel>& groups, float timestamp,
                                          const Command& command, bool borrowPaths) const {
    if (command.Type != DecisionType::Move) return;
    for (const BuildingModel& source : command.Objects) {
        if (!ValidId(source.Id, buildings.size()))
            throw CalculationError(
                fmt::format("No stored path from building {} to building {}", source.Id, command.Subject.Id));
        // StartGroup comes before the building is overwritten: if it throws, this source's
        // building has not changed.
        groups.push_back(StartGroup(source, command.Subject.Id, timestamp, borrowPaths));
        // The source record is the command's copy, not the list's.
        buildings[static_cast<std::size_t>(source.Id)] = EmptiedSource(source, timestamp);
    }
}

GroupModel BotPrediction::StartGroup(const BuildingModel& source, int target, float timestamp,
                                     bool borrowPath) const {
    // Without a world the path is empty and the check below throws. Binding to a const reference
    // keeps the temporary alive until the function returns.
    const SharedPath& path = _world ? _world->GetPath(source.Id, target) : SharedPath{};
    // Fewer than two points give a group no stretch to walk.
    if (!path || path->size() < 2)
        throw CalculationError(
            fmt::format("No stored path from building {} to building {}", source.Id, target));
    // The first wave is what exceeds one wave, up to a full wave; the rest becomes TargetAmount. A
    // population of 12 starts with 5 and leaves 7 to follow, 7 starts with 2 and leaves 5, and 4
    // starts with 0 and leaves 4.
    const float first = std::clamp(source.CurrentPopulation - UNITS_PER_WAVE, 0.0f, UNITS_PER_WAVE);
    GroupModel group;
    group.Owner = source.Owner;
    group.Speed = source.FighterSpeed;
    group.Amount = first;
    // An aliasing pointer without an owner: copying it counts nothing.
    group.Path = borrowPath ? SharedPath(SharedPath{}, path.get()) : path;
    group.Target = target;
    group.Source = source.Id;
    // These units are still in the building. FeedGroup moves them over wave by wave, so until then
    // they can be worn down with it.
    group.TargetAmount = source.CurrentPopulation - first;
    group.LastBurstTimestamp = timestamp;
    group.Init(timestamp, 0, source.BurstDelay, source.BurstWidth);
    return group;
}

// Must split the population exactly as StartGroup does, or units would be lost or counted twice:
// of 12, 5 leave with the group and 7 stay, matching its TargetAmount. The new action time also
// holds back the building's growth.
BuildingModel BotPrediction::EmptiedSource(const BuildingModel& source, float timestamp) {
    BuildingModel emptied = source;
    const float first = std::clamp(source.CurrentPopulation - UNITS_PER_WAVE, 0.0f, UNITS_PER_WAVE);
    emptied.CurrentPopulation = source.CurrentPopulation - first;
    emptied.LastActionTimestamp = timestamp;
    return emptied;
}

// Takes the lists by value, so the caller's state is untouched whether this returns or throws.
State BotPrediction::Move(std::vector<BuildingModel> buildings, std::vector<GroupModel> groups,
                          float timestamp, const Command& command) const {
    ExecuteCommandInPlace(buildings, groups, timestamp, command);
    return State(std::move(buildings), std::move(groups), timestamp);
}

State BotPrediction::TraceState(const State& state, float step) const {
    std::vector<BuildingModel> buildings = state.CopyBuildings();
    std::vector<GroupModel> groups = state.CopyGroups();
    const float t = TraceInPlace(buildings, groups, state.Timestamp(), step);
    return State(std::move(buildings), std::move(groups), t);
}

// The order matters. Groups walk and fight before any new units join them, a wave fed in this step
// may land in it if the group is at its end, and growth comes last because it reads the action
// times that feeding and landing have just set to `t`.
float BotPrediction::TraceInPlace(std::vector<BuildingModel>& buildings, std::vector<GroupModel>& groups,
                                  float timestamp, float step) const {
    CalculateGroupsMoving(buildings, groups, step);
    const float t = timestamp + step;
    CalculateBuildingsToGroupAmount(buildings, groups, t);
    CalculateGroupToBuildingsAmount(buildings, groups, t);
    UpdateSpawnBuildings(buildings, t, step);
    if (_debugger) _debugger->DrawStep(t, groups, buildings);
    return t;
}

bool BotPrediction::AnyTower(const std::vector<BuildingModel>& buildings) {
    return std::any_of(buildings.begin(), buildings.end(),
                       [](const BuildingModel& b) { return b.AttackRate > 0; });
}

void BotPrediction::CalculateGroupsMoving(const std::vector<BuildingModel>& buildings,
                                          std::vector<GroupModel>& groups, float step) const {
    // Snapshots carry no tower, so the term is usually skipped as a whole.
    const bool towers = AnyTower(buildings);
    for (GroupModel& group : groups) {
        // Taken before the walk, so towers shoot at where the group stood when the step began.
        if (towers) group.Amount = CalculateTowersIntersectionAmount(buildings, group, step);
        group.AccumPath(group.Speed * step);
    }
    if (!_preset.IsConsiderGroupToGroupIntersection()) return;
    // Built only after every group has walked, so that all columns are compared at the same
    // moment.
    ColumnSet columns;
    for (const GroupModel& group : groups)
        columns.Add(group, group.Amount, group.AccumulatedLen(), _preset.FightersInSegment());
    // Losses of one step are simultaneous: every result is computed before any is stored.
    std::vector<float> amounts(groups.size());
    // Declared outside the loop and cleared for each group, which reuses its storage.
    std::vector<CollisionPartner> partners;
    CollisionTally tally;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        partners.clear();
        for (std::size_t o = 0; o < groups.size(); ++o) {
            const GroupModel& other = groups[o];
            // Columns whose boxes are apart have no pair of rectangles that meets.
            if (o == i || other.Owner == groups[i].Owner || other.Amount <= 0 ||
                !columns.Box(i).Meets(columns.Box(o)))
                continue;
            partners.push_back({columns.Rectangles(o), columns.Box(o), other.Amount});
        }
        amounts[i] = AmountAfterCollisions(columns.Rectangles(i), partners, tally);
    }
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i].Amount = amounts[i];
}

float BotPrediction::CalculateTowersIntersectionAmount(const std::vector<BuildingModel>& buildings,
                                                       const GroupModel& group, float step) const {
    return TowersAmount(buildings, group, group.Amount, group.AccumulatedLen(), step);
}

// Each tower is tested against the rectangles made from the starting amount, so the order of the
// towers in the list does not affect which rectangles they reach.
float BotPrediction::TowersAmount(const std::vector<BuildingModel>& buildings, const GroupModel& group,
                                  float amount, float accumulatedLen, float step) const {
    const float start = amount;
    std::vector<GroupModel::Segment> segments;
    bool segmentsMade = false;
    for (const BuildingModel& tower : buildings) {
        if (tower.AttackRate <= 0 || tower.Owner == group.Owner) continue;
        // The rectangles are made at the first enemy tower and reused for the rest; a group facing
        // none never pays for them.
        if (!segmentsMade) {
            segments = group.GenerateSegments(_preset.FightersInSegment(), start, accumulatedLen);
            segmentsMade = true;
        }
        const glm::vec2 center(tower.Position.x, tower.Position.y);
        // In Gain mode the tower takes its rate from every rectangle in reach. With rate 2, a step
        // of 0.5 and three full rectangles reached, the group loses 3 here, but 1 under the rule
        // below.
        if (_preset.ScoringMode() == BotPresetV3::Scoring::Gain) {
            for (const GroupModel::Segment& segment : segments)
                if (BotUtility::IsSegmentIntersectCircle(center, tower.AttackRadius, segment))
                    amount -= GetKilledAmountFromTower(segment.Amount, step, tower.AttackRate);
            continue;
        }
        // A tower shoots one fighter at a time: it takes at most its rate from a
        // group, however many of the group's rectangles are within its reach.
        float reached = 0;
        for (const GroupModel::Segment& segment : segments)
            if (BotUtility::IsSegmentIntersectCircle(center, tower.AttackRadius, segment)) reached += segment.Amount;
        amount -= GetKilledAmountFromTower(reached, step, tower.AttackRate);
    }
    return amount;
}

float BotPrediction::CalculateGroupsIntersectionAmount(const std::vector<GroupModel>& groups,
                                                       std::size_t groupIndex, float /*step*/) const {
    const GroupModel& group = groups[groupIndex];
    std::vector<GroupModel::Segment> segments = group.GenerateSegments(_preset.FightersInSegment());
    for (std::size_t o = 0; o < groups.size(); ++o) {
        const GroupModel& other = groups[o];
        if (o == groupIndex || other.Owner == group.Owner || other.Amount <= 0) continue;
        const std::vector<GroupModel::Segment> others = other.GenerateSegments(_preset.FightersInSegment());
        for (GroupModel::Segment& segment : segments)
            for (const GroupModel::Segment& otherSegment : others)
                if (BotUtility::IsSegmentIntersectSegment(segment, otherSegment))
                    segment.Amount = GetKilledAmountFromSegment(segment.Amount, other.Amount);
    }
    float sum = 0;
    for (const GroupModel::Segment& segment : segments) sum += segment.Amount;
    return sum;
}

// Groups sharing a source are fed in list order, each drawing on what the one before left.
void BotPrediction::CalculateBuildingsToGroupAmount(std::vector<BuildingModel>& buildings,
                                                    std::vector<GroupModel>& groups, float timestamp) const {
    for (GroupModel& group : groups) FeedGroup(buildings, group, timestamp);
}

void BotPrediction::FeedGroup(std::vector<BuildingModel>& buildings, GroupModel& group, float timestamp) {
    // One call sends at most one wave, even if the step spans several burst delays.
    if (group.BurstDelay > timestamp - group.LastBurstTimestamp) return;
    // Groups whose source is not one of the bot's buildings have nobody feeding them.
    if (!ValidId(group.Source, buildings.size())) return;
    BuildingModel& source = buildings[static_cast<std::size_t>(group.Source)];
    // A source that is empty or has changed hands feeds nothing. TargetAmount is kept, so feeding
    // can go on if the owner takes the building back.
    float take = source.CurrentPopulation > 0 && source.Owner == group.Owner ? group.TargetAmount : 0.0f;
    if (take <= 0) return;
    // Units the source has lost meanwhile drop out of the order. With 12 still to send but 8 in
    // the building, 5 go now, 3 stay and TargetAmount becomes 3.
    take = std::min(take, source.CurrentPopulation);
    const float wave = std::clamp(take, 0.0f, UNITS_PER_WAVE);
    source.CurrentPopulation -= wave;
    source.LastActionTimestamp = timestamp;
    group.Amount += wave;
    group.TargetAmount = take - wave;
    group.LastBurstTimestamp = timestamp;
}

// A group lands at most one wave a step: 12 units at the end of the path arrive as 5, 5 and 2.
// Groups land in list order, so each wave meets the building as the previous one left it.
void BotPrediction::CalculateGroupToBuildingsAmount(std::vector<BuildingModel>& buildings,
                                                    std::vector<GroupModel>& groups, float timestamp) const {
    for (GroupModel& group : groups) {
        if (!group.IsReachedEnd() || group.Amount <= 0) continue;
        // A group heading for a building outside the bot's list cannot land anywhere it models.
        if (!ValidId(group.Target, buildings.size())) continue;
        const float wave = WaveOf(group.Amount);
        group.Amount = std::max(group.Amount - wave, 0.0f);
        ReceiveWave(buildings[static_cast<std::size_t>(group.Target)], group.Target, group.Owner, wave,
                    timestamp);
    }
}

// A wave must exceed the defenders to capture: 5 against 5 leaves the owner with 0 units. Against
// 3, the building changes hands and holds the 2 survivors plus the occupation bonus.
void BotPrediction::ReceiveWave(BuildingModel& building, int buildingId, PlayerType owner, float wave,
                                float timestamp) const {
    if (building.Owner == owner) {
        building.CurrentPopulation += wave;
    } else if (building.CurrentPopulation >= wave) {
        building.CurrentPopulation -= wave;
    } else {
        building.Owner = owner;
        building.CurrentPopulation =
            wave - building.CurrentPopulation + static_cast<float>(Population::SPAWN_AMOUNT_ON_OCCUPATION);
        // Growth depends on the owner, so the rate and limit are read again for the new one.
        const Building::StateInfo info =
            _world ? _world->AttackedStateInfo(buildingId, owner) : Building::StateInfo{};
        building.SpawnRate = info.SpawnRate;
        building.SpawnLimit = info.SpawnLimit;
        // A captured tower shoots for its new owner; the original rule silences it.
        if (_preset.ScoringMode() == BotPresetV3::Scoring::Gain) {
            building.AttackRate = 0;
            building.AttackRadius = 0;
        }
    }
    // Set for reinforcements too, so any arrival holds back growth.
    building.LastActionTimestamp = timestamp;
}

// The part of the block still to run at the step's end is taken off the growing time: 0.3 seconds
// left in a step of 0.5 leaves 0.2 to grow. The limit caps the whole population, so reinforcements
// above SpawnLimit are cut off in the same step.
void BotPrediction::UpdateSpawnBuildings(std::vector<BuildingModel>& buildings, float timestamp, float step) {
    for (BuildingModel& building : buildings) {
        const float blocked =
            std::max(Population::BLOCK_POPULATION_SECONDS - (timestamp - building.LastActionTimestamp), 0.0f);
        building.CurrentPopulation =
            std::min(building.CurrentPopulation + building.SpawnRate * std::max(step - blocked, 0.0f),
                     building.SpawnLimit);
    }
}

}  // namespace Tessel::Bot::V3
