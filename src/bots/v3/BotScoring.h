#pragma once
// Scores a candidate move by playing it forward: how much the bot's forces and
// building count grew over the horizon and how early the move reached its
// target. Plain data, so a worker thread can score while the battle runs.
#include <glm/glm.hpp>
#include <vector>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/Command.h"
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
    // Every candidate in list order, over the preset's horizon and step.
    std::vector<ScoredCommand> ScoreAll(const State& startState, const std::vector<Command>& commands) const;

    // Highest score first; equal scores keep list order.
    static void SortByScore(std::vector<ScoredCommand>& scores);
    // A rank drawn in the window [x, y) clamped to `count` candidates; x when the window is empty.
    static int PickRank(int count, glm::ivec2 window, Platform::Random& random);

private:
    BotPrediction _prediction;
};

}  // namespace Tessel::Bot::V3
