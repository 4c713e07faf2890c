/*
 * Works out a bot's next orders in two steps. Calculate takes a snapshot of the buildings and has
 * Evaluate generate, score and sort the candidate commands, in a pool task or at once when
 * debugging. Collect later draws one of the prepared choices and turns its commands back into
 * orders on live buildings. A Pending carries the work between the two and is used up by Collect.
 * Commands name buildings by their position in the list given to Initialize, so that list must
 * stay the same across both steps.
 */
#include "bots/v3/BotCalculationLogicV3.h"

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "bots/v3/BotV3Debugger.h"
#include "bots/v3/CommandsGenerator.h"
#include "bots/v3/IDecisionTiming.h"
#include "bots/v3/ResultCollection.h"
#include "bots/v3/WorldSnapshot.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace Tessel::Bot::V3 {

void BotCalculationLogicV3::Awake() { _debugger = GetGameObject().GetComponent<BotV3Debugger>(); }

void BotCalculationLogicV3::Initialize(PlayerType owner, const std::vector<Building*>& buildings) {
    _buildings = buildings;
    // The path and growth tables belong to the previous building list; the next MakeScoring builds
    // them again from the new one.
    _world.reset();
    if (_debugger) _debugger->Initialize(_isDebugEnabled);
    _owner = owner;
}

State BotCalculationLogicV3::GenerateStartState() const {
    const bool towers = _preset && _preset->ScoringMode() == BotPresetV3::Scoring::Balance;
    return WorldSnapshot::GenerateStartState(_buildings, GetTime().GameTime(), towers);
}

int BotCalculationLogicV3::GetBuildingId(const Building* building) const {
    return WorldSnapshot::GetBuildingId(_buildings, building);
}

BotScoring BotCalculationLogicV3::MakeScoring(BotV3Debugger* debugger) {
    if (debugger && _preset) debugger->SetFightersInSegment(_preset->FightersInSegment());
    // Built on first use and kept for later calculations until Initialize drops it. Calculate gets
    // here before it starts the task, so the task never builds or replaces this member.
    if (!_world) _world = StaticWorld::Build(_buildings);
    return BotScoring(BotPrediction(_owner, _preset ? *_preset : BotPresetV3{}, _world, debugger));
}

// Works on its arguments alone, so it can run apart from the component. An exception becomes the
// Error text, which Collect checks before it uses the choices.
BotCalculationLogicV3::Evaluation BotCalculationLogicV3::Evaluate(const BotScoring& scoring,
                                                                  const State& startState, PlayerType owner,
                                                                  const std::vector<Building*>& buildings,
                                                                  const ParallelLoop& loop) {
    Evaluation evaluation;
    try {
        const BotPresetV3& preset = scoring.Prediction().Preset();
        std::vector<Command> commands =
            CommandsGenerator::GeneratePossibleCommands(startState, owner, buildings, preset);
        // With nothing possible there must still be a candidate to score, and waiting is one.
        if (commands.empty()) commands = CommandsGenerator::GenerateWaitCommands();
        std::vector<BotScoring::ScoredCommand> scores = scoring.ScoreAll(startState, commands, loop);
        // Only the scores are reordered. Each finds its command through Index, so the commands
        // must stay in the order they were generated.
        BotScoring::SortByScore(scores);
        PrepareChoices(evaluation, scores, commands, preset);
    } catch (const std::exception& error) {
        evaluation.Error = error.what();
    }
    return evaluation;
}

void BotCalculationLogicV3::PrepareChoices(Evaluation& evaluation,
                                           const std::vector<BotScoring::ScoredCommand>& sorted,
                                           const std::vector<Command>& commands, const BotPresetV3& preset) {
    const int count = static_cast<int>(sorted.size());
    evaluation.Candidates = count;
    if (count == 0) return;
    // The ranks PickRank can draw: [lo, hi) of the window, or lo alone when that
    // is empty. Collect refuses a rank outside them.
    const glm::ivec2 window = preset.CommandInDecisionOrder();
    const glm::ivec2 ranks = BotScoring::RankWindow(count, window);
    const int lo = ranks.x;
    // A range of 2 to 5 prepares ranks 2, 3 and 4; an empty one such as 2 to 2 still prepares rank
    // 2.
    const int hi = std::max(lo + 1, ranks.y);
    evaluation.Window = window;
    evaluation.FirstRank = lo;
    for (int rank = lo; rank < hi; ++rank) {
        Choice choice;
        const int chosen = sorted[static_cast<std::size_t>(rank)].Index;
        // The chosen command goes first and counts as one of the orders, so a preset with 3 orders
        // per decision asks PickMore for 2.
        choice.Indexes.push_back(chosen);
        const std::vector<int> more =
            BotScoring::PickMore(sorted, commands, chosen, preset.OrdersPerDecision() - 1);
        choice.Indexes.insert(choice.Indexes.end(), more.begin(), more.end());
        // Copied, because the command list ends with Evaluate while the choice is needed until
        // Collect.
        for (int index : choice.Indexes) choice.Commands.push_back(commands[static_cast<std::size_t>(index)]);
        evaluation.Choices.push_back(std::move(choice));
    }
}

BotCalculationLogicV3::Pending BotCalculationLogicV3::Calculate() {
    Pending pending;
    pending._startFrame = GetEngine().FrameCount();
    pending._readyFrame = pending._startFrame + _collectAfterFrames;
    pending._whenReady =
        GetEngine().Service<ResultCollection>().Get() == ResultCollection::Mode::FirstFrameReady;
    // A replay dictates the frame, whichever way the recorded battle collected.
    if (auto* timing = GetEngine().GetContainer().Resolve<IDecisionTiming>())
        if (const std::optional<int> frames = timing->CollectAfterFrames(_owner)) {
            pending._readyFrame = pending._startFrame + *frames;
            // Readiness must not count in a replay, or the frame would depend on how fast the
            // calculation ran.
            pending._whenReady = false;
        }
    if (_debugger) _debugger->Clear();
    // The failure travels as a finished calculation, so the caller learns of it from Collect like
    // any other error.
    if (!_preset) {
        Evaluation failed;
        failed.Error = "The bot has no preset";
        pending._inline = std::move(failed);
        return pending;
    }
    State startState = GenerateStartState();
    // The debugger is passed on only when the evaluation runs right here, so the pool's threads
    // get no pointer to it.
    const bool onMainThread = _isDebugEnabled;
    BotScoring scoring = MakeScoring(onMainThread ? _debugger : nullptr);
    if (onMainThread) {
        pending._inline = Evaluate(scoring, startState, _owner, _buildings);
        return pending;
    }
    // The worker gets its own copies: the snapshot, the scoring rules with the
    // immutable path and growth tables; the building list is only passed through.
    // It spreads the candidates over the pool's threads; the pool outlives its tasks.
    Platform::TaskPool* pool = &GetEngine().Service<Platform::TaskPool>();
    // The scoring and the snapshot are moved into the task and must not be used after this. The
    // component itself is not captured, so the task does not read its fields while it runs.
    pending._task = pool->Run<Evaluation>([scoring = std::move(scoring), startState = std::move(startState),
                                           owner = _owner, pool] {
        const ParallelLoop loop = [pool](std::size_t count, const LoopBody& body) {
            pool->ParallelFor(count, 0, [&body](std::size_t begin, std::size_t end) { body(begin, end); });
        };
        return Evaluate(scoring, startState, owner, {}, loop);
    });
    return pending;
}

BotCalculationLogicV3::Result BotCalculationLogicV3::Collect(Pending& pending) {
    if (!pending._inline && !pending._task.Valid()) return {{}, {}, "No calculation was started"};
    // The frame the result counted as ready, which is what a replay must hand back;
    // the bot may take it up later (its reaction delay).
    if (auto* timing = GetEngine().GetContainer().Resolve<IDecisionTiming>()) {
        // Started on frame 100, completed on 104 and collected on 110, a calculation reports 4
        // frames. If no completed frame was noted, the current one counts, which would give 10.
        const std::int64_t ready =
            pending._completedFrame >= 0 ? pending._completedFrame : GetEngine().FrameCount();
        timing->Collected(_owner, static_cast<int>(ready - pending._startFrame));
    }
    // Moved out, not copied: the pending calculation is used up here.
    Evaluation evaluation = pending._inline ? std::move(*pending._inline) : std::move(pending._task.Get());
    if (!evaluation.Error.empty()) return {{}, {}, evaluation.Error};
    if (evaluation.Candidates == 0) return {{}, {}, "The calculation produced no candidate"};

    // The draw is left until now, which is why Evaluate prepares a choice for each rank it can
    // return. It uses the same count and window as PrepareChoices did.
    const int rank = BotScoring::PickRank(evaluation.Candidates, evaluation.Window,
                                          GetEngine().Service<Platform::Random>());
    // The choices begin at FirstRank: if that is 2, rank 4 is found at position 2.
    const int at = rank - evaluation.FirstRank;
    if (at < 0 || static_cast<std::size_t>(at) >= evaluation.Choices.size())
        return {{}, {}, fmt::format("Rank {} was not prepared", rank)};
    const Choice& choice = evaluation.Choices[static_cast<std::size_t>(at)];
    if (_debugger) _debugger->SetActive(choice.Indexes);
    try {
        Result result{ConvertToDecision(choice.Commands.front()), {}, {}};
        for (std::size_t i = 1; i < choice.Commands.size(); ++i)
            result.More.push_back(ConvertToDecision(choice.Commands[i]));
        return result;
    } catch (const std::exception& error) {
        // One building that cannot be resolved discards the whole decision, the extra orders
        // included.
        return {{}, {}, error.what()};
    }
}

Decision BotCalculationLogicV3::ConvertToDecision(const Command& command) const {
    auto live = [this](const BuildingModel& model) {
        // An id is a position in the building list. A negative one, one past the end and an empty
        // slot are refused by throwing, which Collect turns into an error result.
        if (model.Id < 0 || static_cast<std::size_t>(model.Id) >= _buildings.size() || !_buildings[model.Id])
            throw CalculationError(fmt::format("Building {} is not in the bot's list", model.Id));
        return _buildings[static_cast<std::size_t>(model.Id)];
    };
    Decision decision;
    switch (command.Type) {
        case DecisionType::Move:
            decision.Subject = live(command.Subject);
            decision.Type = DecisionType::Move;
            for (const BuildingModel& source : command.Objects) decision.Objects.push_back(live(source));
            break;
        case DecisionType::Upgrade:
        case DecisionType::MakeTower:
        case DecisionType::MakeBuilding:
            decision.Subject = live(command.Subject);
            decision.Type = command.Type;
            break;
        // Any other type becomes a wait, which carries no subject.
        default:
            decision.Type = DecisionType::Wait;
            break;
    }
    return decision;
}

}  // namespace Tessel::Bot::V3
