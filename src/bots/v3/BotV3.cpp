#include "bots/v3/BotV3.h"

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "bots/v3/BotPresetV3.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace Tessel::Bot::V3 {

namespace {
constexpr const char* COMPONENT = "BotV3";
}

BotV3::BotV3(PlayerType owner) : _owner(owner), _decisionRoutine(*this, [this] { return MakeDecision(); }) {
    SetTicks(false, false);
}

void BotV3::Awake() {
    _logic = GetGameObject().GetComponent<BotCalculationLogicV3>();
    if (!_logic)
        Platform::Log::Error(COMPONENT, "No BotCalculationLogicV3 on the bot's object");
    else if (_preset)
        _logic->SetPreset(_preset);
}

std::string BotV3::PresetName() const { return _preset ? _preset->Name() : "Unknown"; }

void BotV3::SetPreset(const BasePreset* preset) {
    _preset = dynamic_cast<const BotPresetV3*>(preset);
    if (preset && !_preset)
        Platform::Log::Error(COMPONENT, fmt::format("Preset {} is not a BotPresetV3", preset->Name()));
    if (_logic) _logic->SetPreset(_preset);
}

void BotV3::Initialize() {
    _pending.reset();
    if (_logic) _logic->BeginBattle();
    _decisionRoutine.Start();
}

void BotV3::SetBuildings(const std::vector<Building*>& buildings) {
    if (_logic) _logic->Initialize(_owner, buildings);
}

void BotV3::Stop() {
    _decisionRoutine.Stop();
    StopAllRoutines();
    // A calculation still on a worker only holds its own copies; its result is dropped.
    _pending.reset();
}

float BotV3::Now() const { return GetTime().GameTime(); }

bool BotV3::OwnsABuilding() const {
    if (!_logic) return false;
    for (const Building* building : _logic->Buildings())
        if (building && building->Owner() == _owner) return true;
    return false;
}

bool BotV3::IsReadyForNextDecision() const {
    const float wait =
        _preset ? _preset->WaitTimeBetweenDecisions() : BotPresetV3{}.WaitTimeBetweenDecisions();
    return wait <= Now() - _lastCalculationTimestamp;
}

Platform::Routine BotV3::MakeDecision() {
    co_await Platform::WaitForSeconds{_startCalculationDelay};
    _lastCalculationTimestamp = Now();
    if (!_logic) co_return;
    Platform::Random& random = GetEngine().Service<Platform::Random>();
    while (true) {
        // A side with no building left has nothing to order; it waits until one of
        // its groups on the way takes a building back.
        co_await Platform::WaitUntil{[this] { return IsReadyForNextDecision() && OwnsABuilding(); }};
        const glm::vec2 pause = _preset ? _preset->DecisionPause() : BotPresetV3{}.DecisionPause();
        co_await Platform::WaitForSeconds{random.Range(pause.x, pause.y)};
        if (!OwnsABuilding()) continue;
        _lastCalculationTimestamp = Now();
        _pending = _logic->Calculate();
        co_await Platform::WaitUntil{
            [this] { return _pending && _pending->IsCompleted(GetEngine().FrameCount()); }};
        _pending->MarkCompleted(GetEngine().FrameCount());
        // A slower reaction: the orders go out a while after the decision, on a
        // battlefield that moved on meanwhile. The result is taken up only then, so
        // the worker has the delay too and a headless run rarely waits for it.
        if (const float delay = _preset ? _preset->ReactionDelay() : 0.0f; delay > 0)
            co_await Platform::WaitForSeconds{delay};
        BotCalculationLogicV3::Result result = _logic->Collect(*_pending);
        _pending.reset();
        if (!result.Ok()) {
            // The bot stays idle until the next battle restarts it.
            Platform::Log::Error(COMPONENT,
                                 fmt::format("{} stops deciding: {}", ToString(_owner), result.Error));
            co_return;
        }
        ++_decisionCount;
        ExecuteDecision(result.Value);
        for (const Decision& more : result.More) ExecuteDecision(more);
    }
}

void BotV3::ExecuteDecision(const Decision& decision) {
    switch (decision.Type) {
        case DecisionType::Wait:
            return;
        case DecisionType::Move:
            if (decision.Subject) Move(decision.Objects, *decision.Subject);
            return;
        default:
            Platform::Log::Error(COMPONENT,
                                 fmt::format("Decision type {} is out of range", ToString(decision.Type)));
            return;
    }
}

void BotV3::Move(const std::vector<Building*>& sources, Building& target) {
    std::vector<Platform::Ref<Building>> refs(sources.begin(), sources.end());
    StartRoutine(MoveRoutine(std::move(refs), Platform::Ref<Building>(&target)));
}

Platform::Routine BotV3::MoveRoutine(std::vector<Platform::Ref<Building>> sources,
                                     Platform::Ref<Building> target) {
    Platform::Random& random = GetEngine().Service<Platform::Random>();
    for (const Platform::Ref<Building>& source : sources) {
        // The level may be torn down between two sends.
        Building* building = source.Get();
        Building* goal = target.Get();
        if (!goal) co_return;
        if (!building || building == goal || building->Owner() != _owner) continue;
        building->SendTo(*goal);
        ++_sendCount;
        co_await Platform::WaitForSeconds{random.Range(_sendingDelay.x, _sendingDelay.y)};
    }
}

}  // namespace Tessel::Bot::V3
