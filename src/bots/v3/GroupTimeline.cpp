/*
 * Plays the snapshot's groups step by step and stores each intermediate amount, so that later
 * readers look results up instead of simulating again. The constructor sorts groups by side,
 * counts the steps, sizes the tables and runs the loop. In a step, StepTowers turns the previous
 * end amounts into amounts after towers, StepCollisions turns those into amounts after collisions,
 * and landing a wave gives the new end amounts. Variable-length results lie in flat lists cut by
 * offset tables, which rely on steps being appended in order.
 */
#include "bots/v3/GroupTimeline.h"

#include <algorithm>

namespace Tessel::Bot::V3 {

namespace {
// The sign is tested before the cast, since -1, the default of an unset target, would become a
// huge index.
bool ValidId(int id, std::size_t count) { return id >= 0 && static_cast<std::size_t>(id) < count; }
}  // namespace

// When some group is still fed, construction stops after step 0: later rows stay zero and have no
// slices, so Shareable() must hold before any step k >= 1 is read.
GroupTimeline::GroupTimeline(const BotPrediction& prediction, const State& start, float duration, float step,
                             const ParallelLoop& loop)
    : _owner(prediction.Owner()),
      _collisions(prediction.Preset().IsConsiderGroupToGroupIntersection()),
      _step(step),
      _count(start.Groups().size()),
      _start(start.Groups()),
      _moving(start.Groups()) {
    const std::vector<BuildingModel>& buildings = start.Buildings();
    for (std::size_t i = 0; i < _count; ++i) {
        const GroupModel& group = _start[i];
        if (group.TargetAmount > 0) _shareable = false;
        if (group.Owner != prediction.Owner()) {
            if (group.Owner != PlayerType::Neutral) _opponents.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        _owned.push_back(static_cast<std::uint32_t>(i));
        if (group.CreationTimestamp == 0) _ownedFresh.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::size_t b = 0; b < buildings.size(); ++b)
        if (buildings[b].AttackRate > 0) {
            _towers.push_back(static_cast<int>(b));
            _towerModels.push_back(buildings[b]);
        }

    // The same loop as the horizon of a candidate, so both count the same steps.
    _timestamps.push_back(start.Timestamp());
    _elapsed.push_back(0);
    // A step of zero or less would never end the loop, so it leaves only the snapshot. With
    // duration 1 and step 0.5 the loop runs for 0, 0.5 and 1: three steps, and _elapsed becomes 0,
    // 0, 0.5, 1.
    if (step > 0)
        for (float elapsed = 0; elapsed <= duration; elapsed += step) {
            _elapsed.push_back(elapsed);
            _timestamps.push_back(_timestamps.back() + step);
        }
    _steps = static_cast<int>(_timestamps.size()) - 1;

    // One row per step, snapshot included, and one column per group; At(k, i) is k * _count + i.
    const std::size_t cells = (static_cast<std::size_t>(_steps) + 1) * _count;
    _end.resize(cells);
    _afterTowers.resize(cells);
    _afterCollisions.resize(cells);
    _accumulated.resize(cells);
    _reachedEnd.resize(cells);
    _columns.resize(_collisions ? static_cast<std::size_t>(_steps) + 1 : 0);
    _grids.resize(_columns.size());
    _hits.resize(_columns.size());
    _hitStart.resize(_columns.size());
    // Slice reads entries k and k + 1, so two zeros make step 0 empty and start step 1 at 0; each
    // step then appends its own end.
    _arrivalStart.assign(2, 0);
    _towerReachStart.assign(1, 0);
    // Step 0 needs an empty slice for every tower. With two towers this leaves three zeros, and
    // the first tower of step 1 starts at index 2.
    _towerReachStart.resize(_towers.size() + 1, 0);
    for (std::size_t i = 0; i < _count; ++i) {
        _end[At(0, i)] = _afterTowers[At(0, i)] = _afterCollisions[At(0, i)] = _start[i].Amount;
        _accumulated[At(0, i)] = _start[i].AccumulatedLen();
        _reachedEnd[At(0, i)] = _start[i].IsReachedEnd();
    }
    if (!_shareable) return;

    for (int k = 1; k <= _steps; ++k) {
        // Must run before the move below, because it places the columns from _moving and the
        // accumulated lengths of step k - 1.
        StepTowers(prediction, buildings, k, step);
        for (std::size_t i = 0; i < _count; ++i) {
            GroupModel& group = _moving[i];
            group.AccumPath(group.Speed * step);
            _accumulated[At(k, i)] = group.AccumulatedLen();
            _reachedEnd[At(k, i)] = group.IsReachedEnd();
        }
        if (_collisions)
            StepCollisions(prediction, k, loop);
        else
            for (std::size_t i = 0; i < _count; ++i) _afterCollisions[At(k, i)] = _afterTowers[At(k, i)];

        for (std::size_t i = 0; i < _count; ++i) {
            const float amount = _afterCollisions[At(k, i)];
            float end = amount;
            // A group at its end without a valid target lands nothing and keeps its units.
            if (_reachedEnd[At(k, i)] && amount > 0 && ValidId(_start[i].Target, buildings.size())) {
                end = std::max(amount - BotPrediction::WaveOf(amount), 0.0f);
                _arrivals.push_back(static_cast<std::uint32_t>(i));
            }
            _end[At(k, i)] = end;
        }
        _arrivalStart.push_back(static_cast<std::uint32_t>(_arrivals.size()));
    }
}

std::span<const std::uint32_t> GroupTimeline::InTowerReach(int k, std::size_t tower) const {
    return Slice(_towerReach, _towerReachStart, static_cast<std::size_t>(k) * _towers.size() + tower);
}

// Records which groups each tower might hit, then computes every group's amount after the tower
// term from its amount and position at the end of step k - 1.
void GroupTimeline::StepTowers(const BotPrediction& prediction, const std::vector<BuildingModel>& buildings,
                               int k, float step) {
    if (_towers.empty()) {
        for (std::size_t i = 0; i < _count; ++i) _afterTowers[At(k, i)] = _end[At(k - 1, i)];
        return;
    }
    // Before the move: the columns where the groups stood at the end of step k - 1.
    ColumnSet standing;
    // Every group is added, even one with no units, so that column index and group index stay
    // equal; an empty column has an empty box, which meets nothing.
    for (std::size_t i = 0; i < _count; ++i)
        standing.Add(_moving[i], _end[At(k - 1, i)], _accumulated[At(k - 1, i)],
                     prediction.Preset().FightersInSegment());
    for (std::size_t t = 0; t < _towers.size(); ++t) {
        const BuildingModel& tower = buildings[static_cast<std::size_t>(_towers[t])];
        // The square around the attack circle: a tower at (5, 5) with radius 10 gives -5 to 15 on
        // both axes. It may list groups the circle misses.
        ColumnBox reach;
        reach.Add(glm::vec2(tower.Position.x - tower.AttackRadius, tower.Position.y - tower.AttackRadius));
        reach.Add(glm::vec2(tower.Position.x + tower.AttackRadius, tower.Position.y + tower.AttackRadius));
        for (std::size_t i = 0; i < _count; ++i)
            if (standing.Box(i).Meets(reach)) _towerReach.push_back(static_cast<std::uint32_t>(i));
        _towerReachStart.push_back(static_cast<std::uint32_t>(_towerReach.size()));
    }
    for (std::size_t i = 0; i < _count; ++i)
        _afterTowers[At(k, i)] = prediction.TowersAmount(buildings, _moving[i], _end[At(k - 1, i)],
                                                         _accumulated[At(k - 1, i)], step);
}

// Builds the moved columns of step k with their grid and keeps both for later readers, then works
// out every group's losses and packs the recorded hits into one list.
void GroupTimeline::StepCollisions(const BotPrediction& prediction, int k, const ParallelLoop& loop) {
    ColumnSet& columns = _columns[static_cast<std::size_t>(k)];
    columns.Build(_moving, std::span(_afterTowers).subspan(At(k, 0), _count),
                  std::span(_accumulated).subspan(At(k, 0), _count), prediction.Preset().FightersInSegment(),
                  loop);
    ColumnGrid& grid = _grids[static_cast<std::size_t>(k)];
    grid.Build(columns);
    // Every group's losses come from the amounts before any loss of the step. What
    // each group's rectangles met is kept, for the candidates that change others.
    std::vector<std::vector<CollisionHit>> hits(_count);
    // Ranges can run on different threads without locks: an index i writes only its own hits[i]
    // and its own cell of _afterCollisions, while the scratch lists and the tally belong to one
    // range.
    RunLoop(loop, _count, [&](std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t> near;
        std::vector<std::uint64_t> seen;
        CollisionTally tally;
        for (std::size_t i = begin; i < end; ++i) {
            grid.Query(columns.Box(i), near, seen);
            tally.Start(columns.Rectangles(i));
            for (std::uint32_t o : near) {
                // Partners are judged by _afterTowers, which this loop never writes, so the result
                // doesn't depend on the order in which groups are handled. Neutral groups do
                // collide with the other sides.
                if (o == i || _start[o].Owner == _start[i].Owner || _afterTowers[At(k, o)] <= 0) continue;
                tally.Meet(columns.Rectangles(o), columns.Box(o), _afterTowers[At(k, o)], o, &hits[i]);
            }
            _afterCollisions[At(k, i)] = tally.Sum();
        }
    });
    std::vector<std::uint32_t>& starts = _hitStart[static_cast<std::size_t>(k)];
    std::vector<CollisionHit>& flat = _hits[static_cast<std::size_t>(k)];
    // Groups with 2, 0 and 1 hits give starts 0, 2, 2, 3, so a group without hits gets an empty
    // slice.
    starts.assign(1, 0);
    for (const std::vector<CollisionHit>& group : hits) {
        flat.insert(flat.end(), group.begin(), group.end());
        starts.push_back(static_cast<std::uint32_t>(flat.size()));
    }
}

// Valid only for steps that StepCollisions has played: step 0, or a timeline without collisions,
// has no offsets to read.
std::span<const CollisionHit> GroupTimeline::Hits(int k, std::size_t i) const {
    const std::vector<std::uint32_t>& starts = _hitStart[static_cast<std::size_t>(k)];
    return {_hits[static_cast<std::size_t>(k)].data() + starts[i], starts[i + 1] - starts[i]};
}

}  // namespace Tessel::Bot::V3
