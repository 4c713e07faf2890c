#pragma once
// One candidate played over the horizon against the shared timeline of the groups
// already on the way: the candidate's own copy of the buildings, its own new
// groups, and the few snapshot groups whose amounts it changes (the groups it
// meets, the groups those then no longer meet, and so on). Every other group is
// read from the timeline, so a candidate costs its own groups and buildings, not
// the whole field. The numbers are exactly those of stepping the whole state.
#include <cstdint>
#include <vector>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/Command.h"
#include "bots/v3/GroupTimeline.h"
#include "bots/v3/ScoreTotals.h"
#include "bots/v3/State.h"

namespace Tessel::Bot::V3 {

class CandidatePlayout {
public:
    // What the score needs of the end state.
    struct Outcome {
        ScoreTotals Totals;  // buildings then groups in list order
        float Timestamp = 0;
        float ReachTime = State::NOT_DEFINED;
    };

    // Reused from one candidate to the next on the same thread.
    explicit CandidatePlayout(const GroupTimeline& timeline);

    // Throws CalculationError as the prediction does (a source without a stored path).
    Outcome Play(const BotPrediction& prediction, const State& start, const Command& command);
    // The buildings at the end of the last Play.
    const std::vector<BuildingModel>& EndBuildings() const { return _buildings; }

private:
    // A snapshot group's amount in the candidate, where it differs from the timeline.
    bool IsChanged(std::size_t i) const { return _changed[i] != 0; }
    float Amount(std::size_t i, float timeline) const { return IsChanged(i) ? _current[i] : timeline; }
    void SetAmount(std::size_t i, float amount, float timeline);
    void ForgetChanges();
    // Drops from the list the groups that came back to the timeline's amounts.
    void Compact();

    void StepTowers(const BotPrediction& prediction, int k, float step);
    void StepCollisions(const BotPrediction& prediction, int k);
    void StepArrivals(const BotPrediction& prediction, int k);
    bool IsTargetReached(const Command& command, int k) const;
    // Whether any group of another side might meet a column inside `reach` in step k.
    bool AnyEnemyNear(const ColumnBox& reach, PlayerType owner, std::size_t self, int k);
    static ColumnBox Reach(const GroupModel& group, int perSegment);

    const GroupTimeline& _timeline;
    std::vector<BuildingModel> _buildings;
    std::vector<GroupModel> _own;  // the candidate's groups, after the snapshot's in list order
    std::vector<ColumnBox> _ownReach;        // where each own group's column can be at all
    std::vector<std::uint8_t> _ownIsolated;  // in this step, with no enemy near
    std::vector<float> _current;
    std::vector<std::uint8_t> _changed;
    std::vector<std::uint32_t> _changedList;  // ascending
    // Scratch of the collision step.
    std::vector<std::uint8_t> _marked;
    std::vector<std::uint32_t> _markedList, _near, _changedIndex;
    std::vector<std::uint64_t> _seen;
    ColumnSet _ownColumns, _changedColumns;
    CollisionTally _tally;
    std::vector<float> _results;
    std::vector<std::uint32_t> _merged;
};

}  // namespace Tessel::Bot::V3
