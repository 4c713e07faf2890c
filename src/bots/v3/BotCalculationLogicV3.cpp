#include "bots/v3/BotCalculationLogicV3.h"

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "bots/v3/BotV3Debugger.h"
#include "bots/v3/CommandsGenerator.h"
#include "bots/v3/IDecisionTiming.h"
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
    if (_debugger) _debugger->Initialize(_isDebugEnabled);
    _owner = owner;
}

State BotCalculationLogicV3::GenerateStartState() const {
    return WorldSnapshot::GenerateStartState(_buildings, GetTime().GameTime());
}

int BotCalculationLogicV3::GetBuildingId(const Building* building) const {
    return WorldSnapshot::GetBuildingId(_buildings, building);
}

BotScoring BotCalculationLogicV3::MakeScoring(BotV3Debugger* debugger) const {
    if (debugger && _preset) debugger->SetFightersInSegment(_preset->FightersInSegment());
    // The balance may change between battles (upgrades), so the immutable tables
    // are taken afresh for every calculation.
    return BotScoring(BotPrediction(_owner, _preset ? *_preset : BotPresetV3{}, StaticWorld::Build(_buildings),
                                    debugger));
}

BotCalculationLogicV3::Evaluation BotCalculationLogicV3::Evaluate(const BotScoring& scoring,
                                                                  const State& startState, PlayerType owner,
                                                                  const std::vector<Building*>& buildings) {
    Evaluation evaluation;
    try {
        evaluation.Commands =
            CommandsGenerator::GeneratePossibleCommands(startState, owner, buildings, scoring.Prediction().Preset());
        if (evaluation.Commands.empty()) evaluation.Commands = CommandsGenerator::GenerateWaitCommands();
        evaluation.Scores = scoring.ScoreAll(startState, evaluation.Commands);
    } catch (const std::exception& error) {
        evaluation.Error = error.what();
    }
    return evaluation;
}

BotCalculationLogicV3::Pending BotCalculationLogicV3::Calculate() {
    Pending pending;
    pending._startFrame = GetEngine().FrameCount();
    pending._readyFrame = pending._startFrame + _collectAfterFrames;
    if (auto* timing = GetEngine().GetContainer().Resolve<IDecisionTiming>())
        if (const std::optional<int> frames = timing->CollectAfterFrames(_owner))
            pending._readyFrame = pending._startFrame + *frames;
    if (_debugger) _debugger->Clear();
    if (!_preset) {
        pending._inline = Evaluation{{}, {}, "The bot has no preset"};
        return pending;
    }
    State startState = GenerateStartState();
    const bool onMainThread = _isDebugEnabled;
    BotScoring scoring = MakeScoring(onMainThread ? _debugger : nullptr);
    if (onMainThread) {
        pending._inline = Evaluate(scoring, startState, _owner, _buildings);
        return pending;
    }
    // The worker gets its own copies: the snapshot, the scoring rules with the
    // immutable path and growth tables; the building list is only passed through.
    pending._task = GetEngine().Service<Platform::TaskPool>().Run<Evaluation>(
        [scoring = std::move(scoring), startState = std::move(startState), owner = _owner] {
            return Evaluate(scoring, startState, owner, {});
        });
    return pending;
}

BotCalculationLogicV3::Result BotCalculationLogicV3::Collect(Pending& pending) {
    if (!pending._inline && !pending._task.Valid()) return {{}, "No calculation was started"};
    if (auto* timing = GetEngine().GetContainer().Resolve<IDecisionTiming>())
        timing->Collected(_owner, static_cast<int>(GetEngine().FrameCount() - pending._startFrame));
    Evaluation evaluation = pending._inline ? std::move(*pending._inline) : pending._task.Get();
    if (!evaluation.Error.empty()) return {{}, evaluation.Error};
    if (evaluation.Scores.empty()) return {{}, "The calculation produced no candidate"};

    std::vector<BotScoring::ScoredCommand> scores = std::move(evaluation.Scores);
    BotScoring::SortByScore(scores);
    const glm::ivec2 window = _preset ? _preset->CommandInDecisionOrder() : glm::ivec2(0);
    const int rank =
        BotScoring::PickRank(static_cast<int>(scores.size()), window, GetEngine().Service<Platform::Random>());
    const int chosen = scores[static_cast<std::size_t>(rank)].Index;
    if (_debugger) _debugger->SetActive(chosen);
    try {
        return {ConvertToDecision(evaluation.Commands[static_cast<std::size_t>(chosen)]), {}};
    } catch (const std::exception& error) {
        return {{}, error.what()};
    }
}

Decision BotCalculationLogicV3::ConvertToDecision(const Command& command) const {
    auto live = [this](const BuildingModel& model) {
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
        default: decision.Type = DecisionType::Wait; break;
    }
    return decision;
}

}  // namespace Tessel::Bot::V3
