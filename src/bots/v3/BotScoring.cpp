#include "bots/v3/BotScoring.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "bots/v3/BotV3Debugger.h"
#include "bots/v3/CandidatePlayout.h"
#include "bots/v3/GroupTimeline.h"
#include "extensions/MathExtensions.h"
#include "platform/Random.h"

namespace Tessel::Bot::V3 {

float BotScoring::CalculateCommandScore(const State& startState, const Command& command, float duration,
                                        float step) const {
    BotV3Debugger* debugger = _prediction.Debugger();
    if (debugger) debugger->SetNewState(command);
    // One copy of the lists per candidate, stepped in place.
    std::vector<BuildingModel> buildings = startState.CopyBuildings();
    std::vector<GroupModel> groups = startState.CopyGroups();
    float timestamp = startState.Timestamp();
    _prediction.ExecuteCommandInPlace(buildings, groups, timestamp, command);
    float reachTime = State::NOT_DEFINED;
    // A step that is not positive would never end the horizon.
    if (step > 0) {
        for (float elapsed = 0; elapsed <= duration; elapsed += step) {
            timestamp = _prediction.TraceInPlace(buildings, groups, timestamp, step);
            if (reachTime == State::NOT_DEFINED && IsTargetReached(groups, command)) reachTime = elapsed;
        }
    }
    const State state(std::move(buildings), std::move(groups), timestamp);
    const float score = ForTarget(CalculateStateScore(startState, state, reachTime), command);
    if (debugger) debugger->SetFullScore(score);
    return score;
}

float BotScoring::ForTarget(float score, const Command& command) {
    return command.Type == DecisionType::Move && command.Subject.Owner == PlayerType::Neutral ? score * 2
                                                                                              : score;
}

bool BotScoring::IsTargetReached(const State& state, const Command& command) const {
    return IsTargetReached(state.Groups(), command);
}

bool BotScoring::IsTargetReached(const std::vector<GroupModel>& groups, const Command& command) const {
    switch (command.Type) {
        case DecisionType::Upgrade:
        case DecisionType::MakeTower:
        case DecisionType::MakeBuilding:
        case DecisionType::Wait:
            return true;
        case DecisionType::Move:
            for (const GroupModel& group : groups) {
                if (group.Owner != _prediction.Owner() || group.Target != command.Subject.Id ||
                    group.CreationTimestamp != 0 || !group.IsReachedEnd())
                    continue;
                for (const BuildingModel& source : command.Objects)
                    if (source.Id == group.Source) return true;
            }
            return false;
    }
    throw CalculationError(fmt::format("Decision type {} is out of range", static_cast<int>(command.Type)));
}

float BotScoring::CalculateStateScore(const State& startState, const State& endState,
                                      float targetReachTime) const {
    const PlayerType owner = _prediction.Owner();
    return StateScore(startState.GetForces(owner), startState.CountBuildings(owner),
                      endState.GetForces(owner), endState.CountBuildings(owner), endState.Timestamp(),
                      targetReachTime);
}

float BotScoring::StateScore(float startForces, int startBuildings, float endForces, int endBuildings,
                             float endTimestamp, float targetReachTime) const {
    const BotPresetV3& preset = _prediction.Preset();
    BotV3Debugger* debugger = _prediction.Debugger();

    const float f0 = startForces;
    const float f1 = endForces;
    const float deltaForce = (f1 - f0) / (f0 == 0 ? 1.0f : f0);
    const float b0 = static_cast<float>(startBuildings);
    const float b1 = static_cast<float>(endBuildings);
    const float deltaBuildings = (b1 - b0) / (b0 == 0 ? 1.0f : b0);
    const float base =
        deltaForce * preset.ForcesBalanceFactor() + deltaBuildings * preset.BuildingsBalanceFactor();

    float score = base;
    if (targetReachTime != State::NOT_DEFINED && endTimestamp > 0) {
        const float boost = Tessel::Extensions::MathExtensions::Remap(targetReachTime, 0, endTimestamp, 1, 0);
        score = base + boost * (std::abs(base) * preset.TargetReachedTimeBoost());
        if (debugger) debugger->SetReachTime(targetReachTime, boost, boost * preset.TargetReachedTimeBoost());
    } else if (debugger) {
        debugger->SetReachTime(State::NOT_DEFINED, 0, 0);
    }
    if (debugger)
        debugger->SetScores(deltaForce, deltaForce * preset.ForcesBalanceFactor(), deltaBuildings,
                            deltaBuildings * preset.BuildingsBalanceFactor(), 0, 0);
    return score;
}

std::vector<BotScoring::ScoredCommand> BotScoring::ScoreAll(const State& startState,
                                                            const std::vector<Command>& commands,
                                                            const ParallelLoop& loop) const {
    const BotPresetV3& preset = _prediction.Preset();
    const float duration = preset.TraceDuration();
    const float step = preset.StepDuration();
    std::vector<ScoredCommand> scores(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) scores[i].Index = static_cast<int>(i);
    if (_prediction.Debugger()) {
        for (std::size_t i = 0; i < commands.size(); ++i)
            scores[i].Score = CalculateCommandScore(startState, commands[i], duration, step);
        return scores;
    }

    const GroupTimeline timeline(_prediction, startState, duration, step, loop);
    const PlayerType owner = _prediction.Owner();
    const float startForces = startState.GetForces(owner);
    const int startBuildings = startState.CountBuildings(owner);
    std::vector<std::exception_ptr> errors(commands.size());
    RunLoop(loop, commands.size(), [&](std::size_t begin, std::size_t end) {
        std::optional<CandidatePlayout> playout;
        if (timeline.Shareable()) playout.emplace(timeline);
        for (std::size_t i = begin; i < end; ++i) {
            try {
                if (!playout) {
                    scores[i].Score = CalculateCommandScore(startState, commands[i], duration, step);
                    continue;
                }
                const CandidatePlayout::Outcome outcome = playout->Play(_prediction, startState, commands[i]);
                scores[i].Score =
                    ForTarget(StateScore(startForces, startBuildings, outcome.Forces, outcome.Buildings,
                                         outcome.Timestamp, outcome.ReachTime),
                              commands[i]);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
    return scores;
}

void BotScoring::SortByScore(std::vector<ScoredCommand>& scores) {
    std::stable_sort(scores.begin(), scores.end(),
                     [](const ScoredCommand& a, const ScoredCommand& b) { return a.Score > b.Score; });
}

int BotScoring::PickRank(int count, glm::ivec2 window, Platform::Random& random) {
    const int lo = std::max(std::min(window.x, count - 1), 0);
    const int hi = std::min(window.y, count);
    return hi <= lo ? lo : random.Range(lo, hi);
}

}  // namespace Tessel::Bot::V3
