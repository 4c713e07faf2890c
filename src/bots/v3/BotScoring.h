#pragma once
// Scores a candidate move by playing it forward: how much the bot's forces and
// building count grew over the horizon and how early the move reached its
// target. Plain data, so a worker thread can score while the battle runs.
#include <glm/glm.hpp>
#include <vector>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/Command.h"
#include "bots/v3/ParallelLoop.h"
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
    float CalculateStateScore(const State& startState, const State& endState, float targetReachTime) const;
    // The same from the bot's forces and building counts in both states.
    float StateScore(float startForces, int startBuildings, float endForces, int endBuildings,
                     float endTimestamp, float targetReachTime) const;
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

private:
    // Moves onto neutral buildings count double.
    static float ForTarget(float score, const Command& command);

    BotPrediction _prediction;
};

}  // namespace Tessel::Bot::V3
