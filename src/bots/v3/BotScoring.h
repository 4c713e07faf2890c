#pragma once
// Scores a candidate move by playing it forward: how much the bot's forces and
// building count grew over the horizon and how early the move reached its
// target. Plain data, so a worker thread can score while the battle runs.
#include <glm/glm.hpp>
#include <vector>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/Command.h"
#include "bots/v3/ParallelLoop.h"
#include "bots/v3/ScoreTotals.h"
#include "bots/v3/State.h"

namespace Platform {
class Random;
}

namespace Tessel::Bot::V3 {

class BotScoring {
public:
    struct ScoredCommand {
        int Index = 0;  // into the candidate list
        float Score = 0;
    };

    explicit BotScoring(BotPrediction prediction) : _prediction(std::move(prediction)) {}

    const BotPrediction& Prediction() const { return _prediction; }

    float CalculateCommandScore(const State& startState, const Command& command, float duration,
                                float step) const;
    // Throws CalculationError for a decision type it does not know.
    bool IsTargetReached(const State& state, const Command& command) const;
    bool IsTargetReached(const std::vector<GroupModel>& groups, const Command& command) const;
    // `isMove`: the candidate is a move (Balance scoring boosts only moves).
    float CalculateStateScore(const State& startState, const State& endState, float targetReachTime,
                              bool isMove = true) const;

    using Totals = ScoreTotals;
    // Buildings first, then groups in list order.
    Totals TotalsOf(const std::vector<BuildingModel>& buildings, const std::vector<GroupModel>& groups) const;
    // Balance scoring: the bot's buildings an opponent could take with one send at
    // the end of the horizon (its whole population arriving, within the horizon's
    // length, before the building has grown enough), each weighed as the score
    // weighs a building lost to an opponent.
    float ReplyRisk(const std::vector<BuildingModel>& buildings, const Totals& start) const;
    float StateScore(const Totals& start, const Totals& end, float reply, float endTimestamp, float targetReachTime,
                     bool isMove) const;
    // Every candidate in list order, over the preset's horizon and step. The
    // candidates share one timeline of the groups already on the way and are
    // played independently, spread over `loop`; the scores do not depend on how.
    // With a debugger they are played one by one on the calling thread, each
    // recorded. Throws the error of the first candidate that failed.
    std::vector<ScoredCommand> ScoreAll(const State& startState, const std::vector<Command>& commands,
                                        const ParallelLoop& loop = {}) const;

    // Highest score first; equal scores keep list order.
    static void SortByScore(std::vector<ScoredCommand>& scores);
    // A rank drawn in the window [x, y) clamped to `count` candidates; x when the window is empty.
    static int PickRank(int count, glm::ivec2 window, Platform::Random& random);
    // The ranks PickRank draws from among `count`: [x, y) of the window clamped to
    // the candidates, or x alone when that is empty (y <= x).
    static glm::ivec2 RankWindow(int count, glm::ivec2 window);
    // Up to `extra` more moves to carry out with `chosen`, best first: moves that
    // score above waiting, with sources none of the chosen moves uses, on targets
    // none of them takes. `sorted` is highest first.
    static std::vector<int> PickMore(const std::vector<ScoredCommand>& sorted, const std::vector<Command>& commands,
                                     int chosen, int extra);

private:
    // Moves onto neutral buildings count double.
    float ForTarget(float score, const Command& command) const;

    BotPrediction _prediction;
};

}  // namespace Tessel::Bot::V3
