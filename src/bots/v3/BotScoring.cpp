/*
 * Turns candidate commands into comparable numbers and picks which of them to carry out. ScoreAll
 * plays each candidate forward, either over a shared timeline or, through CalculateCommandScore,
 * on its own copy of the start state. Both routes reduce the start and the end to totals and meet
 * in StateScore, after which ForTarget may double the result. SortByScore has to run before
 * PickMore, which relies on the highest score coming first. Scoring keeps its results in locals
 * and per-candidate slots, so candidates can run in parallel; the debugger is shared and written
 * to, so its presence forces a serial run.
 */
#include "bots/v3/BotScoring.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "bots/v3/BotV3Debugger.h"
#include "bots/v3/CandidatePlayout.h"
#include "bots/v3/GroupTimeline.h"
#include "extensions/MathExtensions.h"
#include "platform/Random.h"

namespace Tessel::Bot::V3 {

float BotScoring::CalculateCommandScore(const State& startState, const Command& command, float duration,
                                        float step) const {
    // StateScore later reports to the debugger without naming a candidate, so the new record has
    // to be started before any scoring.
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
        // Both ends are included: a duration of 6 with a step of 0.5 runs elapsed through 0, 0.5
        // ... 6, which is 13 steps, not 12.
        for (float elapsed = 0; elapsed <= duration; elapsed += step) {
            timestamp = _prediction.TraceInPlace(buildings, groups, timestamp, step);
            // Keeps the first hit only, stamped with the start of its step: a target reached
            // during the first step counts as time 0.
            if (reachTime == State::NOT_DEFINED && IsTargetReached(groups, command)) reachTime = elapsed;
        }
    }
    const State state(std::move(buildings), std::move(groups), timestamp);
    const float score =
        ForTarget(CalculateStateScore(startState, state, reachTime, command.Type == DecisionType::Move), command);
    if (debugger) debugger->SetFullScore(score);
    return score;
}

// The doubling belongs to Gain scoring alone. The owner is read from the command's own subject,
// not from the predicted end state, where the building may already have changed hands.
float BotScoring::ForTarget(float score, const Command& command) const {
    if (_prediction.Preset().ScoringMode() != BotPresetV3::Scoring::Gain) return score;
    return command.Type == DecisionType::Move && command.Subject.Owner == PlayerType::Neutral ? score * 2 : score;
}

bool BotScoring::IsTargetReached(const State& state, const Command& command) const {
    return IsTargetReached(state.Groups(), command);
}

bool BotScoring::IsTargetReached(const std::vector<GroupModel>& groups, const Command& command) const {
    // Commands that send nobody count as reached at once, which gives them reach time 0 and, under
    // Gain scoring, the full time boost. There is no default case: a value outside the enum falls
    // through to the throw at the end.
    switch (command.Type) {
        case DecisionType::Upgrade:
        case DecisionType::MakeTower:
        case DecisionType::MakeBuilding:
        case DecisionType::Wait:
            return true;
        case DecisionType::Move:
            for (const GroupModel& group : groups) {
                // The group must come from this command: the bot's own, heading for the subject,
                // with creation time 0 and, below, a source among the command's buildings. Groups
                // with another creation time are passed over even on the same route.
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

float BotScoring::CalculateStateScore(const State& startState, const State& endState, float targetReachTime,
                                     bool isMove) const {
    const Totals start = TotalsOf(startState.Buildings(), startState.Groups());
    const Totals end = TotalsOf(endState.Buildings(), endState.Groups());
    return StateScore(start, end, ReplyRisk(endState.Buildings(), start), endState.Timestamp(), targetReachTime,
                      isMove);
}

BotScoring::Totals BotScoring::TotalsOf(const std::vector<BuildingModel>& buildings,
                                        const std::vector<GroupModel>& groups) const {
    const PlayerType owner = _prediction.Owner();
    Totals totals;
    for (const BuildingModel& building : buildings) totals.Add(building, owner);
    for (const GroupModel& group : groups) totals.Add(group, owner);
    return totals;
}

float BotScoring::ReplyRisk(const std::vector<BuildingModel>& buildings, const Totals& start) const {
    const BotPresetV3& preset = _prediction.Preset();
    const StaticWorld* world = _prediction.World();
    // Outside Balance scoring, with no reply weight or with no world to measure paths in, the
    // reply costs nothing and the pairwise search is skipped.
    if (preset.ScoringMode() != BotPresetV3::Scoring::Balance || preset.ReplyFactor() <= 0 || !world) return 0;
    const PlayerType owner = _prediction.Owner();
    // A building taken back costs the bot a building and gives the taker one; the
    // units both spend on it trade even.
    const float count = start.Buildings == 0 ? 1.0f : static_cast<float>(start.Buildings);
    // One lost building in score units. With 4 buildings at the start and both factors 1 this is 1
    // * (1 + 1) / 4 = 0.5: a quarter for the bot's loss and a quarter for the taker's gain.
    const float lost = preset.BuildingsBalanceFactor() * (1 + preset.OpponentsFactor()) / count;
    // Replies that take longer than the bot looks ahead leave it time to answer.
    const float window = preset.TraceDuration();
    int threatened = 0;
    for (const BuildingModel& mine : buildings) {
        if (mine.Owner != owner) continue;
        for (const BuildingModel& enemy : buildings) {
            if (enemy.Owner == owner || enemy.Owner == PlayerType::Neutral || enemy.CurrentPopulation <= 0) continue;
            const float distance = world->PathLength(enemy.Id, mine.Id);
            // The floor on the speed keeps a zero speed from dividing by zero.
            const float seconds = distance / std::max(enemy.FighterSpeed, 0.1f);
            // Written as a negation so that a NaN travel time is skipped too.
            if (!(seconds <= window)) continue;
            // The defender grows while the attackers travel, but not past its limit: population 8,
            // rate 1, 5 seconds and limit 10 give min(13, 10) = 10. One already above its limit,
            // say 15, keeps its 15. The attacker needs strictly more than this.
            const float defence = std::min(mine.CurrentPopulation + mine.SpawnRate * seconds,
                                           std::max(mine.SpawnLimit, mine.CurrentPopulation));
            if (enemy.CurrentPopulation <= defence) continue;
            ++threatened;
            // One capable enemy is enough, so a building counts once however many could take it.
            break;
        }
    }
    // Buildings held at their cap only waste what they grow: a bot whose buildings
    // are full has little to lose by moving, so the reply weighs less for it (and a
    // stand-off against a side that never moves ends).
    const float capped = static_cast<float>(start.CappedBuildings) / count;
    // With 1 of 4 buildings capped, a loss of 0.5 each, 2 threatened and a reply factor of 1, this
    // gives 1 * 0.75 * 0.5 * 2 = 0.75. If all start capped, the risk is 0.
    return preset.ReplyFactor() * (1 - capped) * lost * static_cast<float>(threatened);
}

float BotScoring::StateScore(const Totals& start, const Totals& end, float reply, float endTimestamp,
                             float targetReachTime, bool isMove) const {
    const BotPresetV3& preset = _prediction.Preset();
    BotV3Debugger* debugger = _prediction.Debugger();
    const bool balance = preset.ScoringMode() == BotPresetV3::Scoring::Balance;

    const float f0 = start.Forces;
    const float f1 = end.Forces;
    // Changes are relative to the start; a start of zero divides by 1 instead, leaving the
    // absolute change.
    float deltaForce = (f1 - f0) / (f0 == 0 ? 1.0f : f0);
    const float b0 = static_cast<float>(start.Buildings);
    const float b1 = static_cast<float>(end.Buildings);
    float deltaBuildings = (b1 - b0) / (b0 == 0 ? 1.0f : b0);
    float opponentForce = 0, opponentBuildings = 0;
    if (balance) {
        // What the others lose is the bot's gain: a trade of one unit for one is even.
        opponentForce = (end.OpponentForces - start.OpponentForces) / (f0 == 0 ? 1.0f : f0);
        opponentBuildings =
            static_cast<float>(end.OpponentBuildings - start.OpponentBuildings) / (b0 == 0 ? 1.0f : b0);
        deltaForce -= preset.OpponentsFactor() * opponentForce;
        deltaBuildings -= preset.OpponentsFactor() * opponentBuildings;
    }
    // Growth the bot's full buildings still waste at the end, over one more horizon,
    // as if those units were lost: sending from a full building is better than keeping it.
    const float wasted = preset.WastedGrowthFactor() * (end.CappedGrowth - start.CappedGrowth) *
                         preset.TraceDuration() / (f0 == 0 ? 1.0f : f0);
    const float base = deltaForce * preset.ForcesBalanceFactor() +
                       deltaBuildings * preset.BuildingsBalanceFactor() - reply - wasted;

    float score = base;
    // The original rule boosts waiting too, as reached at once; the balance rule boosts moves only.
    if (targetReachTime != State::NOT_DEFINED && endTimestamp > 0 && (isMove || !balance)) {
        // The boost falls from 1 for a target reached at time 0 to 0 at the end timestamp: 1.5 out
        // of 6 gives 0.75. The check above for a positive end keeps that range from being empty.
        const float boost = Tessel::Extensions::MathExtensions::Remap(targetReachTime, 0, endTimestamp, 1, 0);
        // Adding a share of the absolute value makes an early arrival help a negative score as
        // well: base -0.4 with boost 0.5 and factor 1 becomes -0.2, where plain multiplication
        // would sink it to -0.6.
        score = base + boost * (std::abs(base) * preset.TargetReachedTimeBoost());
        if (debugger) debugger->SetReachTime(targetReachTime, boost, boost * preset.TargetReachedTimeBoost());
    } else if (debugger) {
        debugger->SetReachTime(State::NOT_DEFINED, 0, 0);
    }
    if (debugger) {
        debugger->SetScores(deltaForce, deltaForce * preset.ForcesBalanceFactor(), deltaBuildings,
                            deltaBuildings * preset.BuildingsBalanceFactor(), 0, 0);
        if (balance) debugger->SetBalance(opponentForce, opponentBuildings, reply);
    }
    return score;
}

std::vector<BotScoring::ScoredCommand> BotScoring::ScoreAll(const State& startState,
                                                            const std::vector<Command>& commands,
                                                            const ParallelLoop& loop) const {
    const BotPresetV3& preset = _prediction.Preset();
    const float duration = preset.TraceDuration();
    const float step = preset.StepDuration();
    std::vector<ScoredCommand> scores(commands.size());
    // The index ties each score to its command once sorting has moved the entries.
    for (std::size_t i = 0; i < commands.size(); ++i) scores[i].Index = static_cast<int>(i);
    if (_prediction.Debugger()) {
        for (std::size_t i = 0; i < commands.size(); ++i)
            scores[i].Score = CalculateCommandScore(startState, commands[i], duration, step);
        return scores;
    }

    const GroupTimeline timeline(_prediction, startState, duration, step, loop);
    const Totals start = TotalsOf(startState.Buildings(), startState.Groups());
    std::vector<std::exception_ptr> errors(commands.size());
    RunLoop(loop, commands.size(), [&](std::size_t begin, std::size_t end) {
        // One playout per range, reused by its candidates and not shared between ranges. If the
        // timeline cannot be shared it stays empty and each candidate is simulated in full.
        std::optional<CandidatePlayout> playout;
        if (timeline.Shareable()) playout.emplace(timeline);
        for (std::size_t i = begin; i < end; ++i) {
            try {
                if (!playout) {
                    scores[i].Score = CalculateCommandScore(startState, commands[i], duration, step);
                    continue;
                }
                const CandidatePlayout::Outcome outcome = playout->Play(_prediction, startState, commands[i]);
                // Reads the end buildings of the candidate just played, so it has to stay between
                // this Play and the next.
                const float reply = ReplyRisk(playout->EndBuildings(), start);
                scores[i].Score = ForTarget(StateScore(start, outcome.Totals, reply, outcome.Timestamp,
                                                       outcome.ReachTime, commands[i].Type == DecisionType::Move),
                                            commands[i]);
            } catch (...) {
                // Kept per candidate so that no exception leaves the loop body. Each iteration
                // writes only its own slot, so no lock is needed, and the scan after the loop
                // rethrows the first in list order whichever range failed first.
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

std::vector<int> BotScoring::PickMore(const std::vector<ScoredCommand>& sorted, const std::vector<Command>& commands,
                                      int chosen, int extra) {
    std::vector<int> more;
    if (extra <= 0 || chosen < 0 || static_cast<std::size_t>(chosen) >= commands.size()) return more;
    // Without a Wait candidate the bar stays at the lowest float, so practically any move clears
    // it.
    float waiting = std::numeric_limits<float>::lowest();
    for (const ScoredCommand& scored : sorted)
        if (commands[static_cast<std::size_t>(scored.Index)].Type == DecisionType::Wait) waiting = scored.Score;
    std::vector<int> sources, targets;
    auto take = [&](const Command& command) {
        targets.push_back(command.Subject.Id);
        for (const BuildingModel& source : command.Objects) sources.push_back(source.Id);
    };
    auto uses = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // The chosen command reserves its target and sources first. If it sends A and B to X, then B
    // to Y and C to X are both refused, while C to Y is taken and reserves C and Y in turn.
    take(commands[static_cast<std::size_t>(chosen)]);
    for (const ScoredCommand& scored : sorted) {
        if (static_cast<int>(more.size()) >= extra) break;
        const Command& command = commands[static_cast<std::size_t>(scored.Index)];
        if (scored.Index == chosen || command.Type != DecisionType::Move || !(scored.Score > waiting)) continue;
        if (uses(targets, command.Subject.Id)) continue;
        if (std::any_of(command.Objects.begin(), command.Objects.end(),
                        [&](const BuildingModel& source) { return uses(sources, source.Id); }))
            continue;
        take(command);
        more.push_back(scored.Index);
    }
    return more;
}

glm::ivec2 BotScoring::RankWindow(int count, glm::ivec2 window) {
    // The start is clamped to the last candidate, then to 0. With 5 candidates, {2, 10} becomes
    // {2, 5} and {7, 9} becomes {4, 5}. With none, the result is {0, 0} for a non-negative window.
    return {std::max(std::min(window.x, count - 1), 0), std::min(window.y, count)};
}

int BotScoring::PickRank(int count, glm::ivec2 window, Platform::Random& random) {
    const glm::ivec2 ranks = RankWindow(count, window);
    // An empty window such as {0, 0} returns its start without drawing a random number. With no
    // candidates that is still rank 0, so the caller must check for an empty list before indexing.
    return ranks.y <= ranks.x ? ranks.x : random.Range(ranks.x, ranks.y);
}

}  // namespace Tessel::Bot::V3
