#pragma once
// The groups already on the way in a snapshot, played alone over the horizon of
// one decision. What happens to them does not depend on the candidate: they are
// never fed (their sources owe them nothing more), they walk the same paths, and
// their arrivals change buildings, not them. So one timeline serves every
// candidate of a decision, and a candidate recomputes only the groups its own
// groups touch (CandidatePlayout).
//
// Step k (1 ... Steps) follows the prediction's order: the tower term at the
// positions of step k - 1, the move, the collisions on the moved columns, then one
// wave landed by every group at the end of its path.
#include <cstdint>
#include <span>
#include <vector>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/ColumnGrid.h"
#include "bots/v3/GroupColumn.h"
#include "bots/v3/ParallelLoop.h"
#include "bots/v3/State.h"

namespace Tessel::Bot::V3 {

class GroupTimeline {
public:
    // `duration` and `step` as the prediction's horizon loop takes them.
    GroupTimeline(const BotPrediction& prediction, const State& start, float duration, float step,
                  const ParallelLoop& loop = {});

    // False when a snapshot group is still fed by its source; every candidate is
    // then played on its own, since the feeding depends on the candidate's buildings.
    bool Shareable() const { return _shareable; }
    int Steps() const { return _steps; }
    float Step() const { return _step; }
    std::size_t Count() const { return _count; }
    // The group as the snapshot has it.
    const GroupModel& Group(std::size_t i) const { return _start[i]; }

    // After step k; k = 0 is the snapshot.
    float Timestamp(int k) const { return _timestamps[static_cast<std::size_t>(k)]; }
    // The horizon loop's elapsed time at which step k ends (k >= 1).
    float Elapsed(int k) const { return _elapsed[static_cast<std::size_t>(k)]; }

    float EndAmount(int k, std::size_t i) const { return _end[At(k, i)]; }
    float AfterTowers(int k, std::size_t i) const { return _afterTowers[At(k, i)]; }
    float AfterCollisions(int k, std::size_t i) const { return _afterCollisions[At(k, i)]; }
    float Accumulated(int k, std::size_t i) const { return _accumulated[At(k, i)]; }
    bool ReachedEnd(int k, std::size_t i) const { return _reachedEnd[At(k, i)] != 0; }
    // Groups landing a wave in step k, in list order.
    std::span<const std::uint32_t> Arrivals(int k) const { return Slice(_arrivals, _arrivalStart, k); }

    // Buildings that shoot in the snapshot, by index; the timeline's tower term uses
    // them as the snapshot has them.
    const std::vector<int>& Towers() const { return _towers; }
    const BuildingModel& TowerAtStart(std::size_t tower) const { return _towerModels[tower]; }
    // Groups whose column may reach tower `tower` (an index into Towers()) in step k.
    std::span<const std::uint32_t> InTowerReach(int k, std::size_t tower) const;

    bool HasCollisions() const { return _collisions; }
    // The moved columns of step k and the grid over them (with collisions only).
    const ColumnSet& Columns(int k) const { return _columns[static_cast<std::size_t>(k)]; }
    const ColumnGrid& Grid(int k) const { return _grids[static_cast<std::size_t>(k)]; }
    // What group i's rectangles met in step k, by partner in list order.
    std::span<const CollisionHit> Hits(int k, std::size_t i) const;

    // Snapshot groups of the deciding bot, and those of them that count as sent by
    // the candidate itself (creation time 0).
    PlayerType Owner() const { return _owner; }
    const std::vector<std::uint32_t>& Owned() const { return _owned; }
    const std::vector<std::uint32_t>& OwnedFresh() const { return _ownedFresh; }
    // Snapshot groups of every other side but the neutral one.
    const std::vector<std::uint32_t>& Opponents() const { return _opponents; }

private:
    std::size_t At(int k, std::size_t i) const { return static_cast<std::size_t>(k) * _count + i; }
    static std::span<const std::uint32_t> Slice(const std::vector<std::uint32_t>& values,
                                                const std::vector<std::uint32_t>& starts, std::size_t at) {
        return {values.data() + starts[at], starts[at + 1] - starts[at]};
    }
    void StepTowers(const BotPrediction& prediction, const std::vector<BuildingModel>& buildings, int k,
                    float step);
    void StepCollisions(const BotPrediction& prediction, int k, const ParallelLoop& loop);

    PlayerType _owner;
    bool _shareable = true;
    bool _collisions = false;
    int _steps = 0;
    float _step = 0;
    std::size_t _count = 0;
    std::vector<GroupModel> _start;
    std::vector<GroupModel> _moving;  // walked along as the steps are made
    std::vector<float> _timestamps, _elapsed;
    std::vector<float> _end, _afterTowers, _afterCollisions, _accumulated;
    std::vector<std::uint8_t> _reachedEnd;
    std::vector<std::uint32_t> _arrivals, _arrivalStart;
    std::vector<int> _towers;
    std::vector<BuildingModel> _towerModels;
    std::vector<std::uint32_t> _towerReach, _towerReachStart;  // [k * towers + t]
    std::vector<ColumnSet> _columns;
    std::vector<ColumnGrid> _grids;
    std::vector<std::vector<CollisionHit>> _hits;
    std::vector<std::vector<std::uint32_t>> _hitStart;
    std::vector<std::uint32_t> _owned, _ownedFresh, _opponents;
};

}  // namespace Tessel::Bot::V3
