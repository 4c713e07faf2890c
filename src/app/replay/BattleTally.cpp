/*
 * Counts one battle from the outside, by listening to its events. The constructor subscribes to
 * the start and stop of the game, to captures and send orders, and to the end of each frame;
 * between start and finish the handlers add to the counters per side. A stop inside a frame only
 * marks the tally, and the end-of-frame handler then calls Finish, so the rest of that frame still
 * counts. Finish builds the outcome once, keeps it and drops the subscriptions.
 */
#include "app/replay/BattleTally.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "battlefield/ForcesBalance.h"
#include "bots/BaseBot.h"
#include "bots/BotInitializator.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "progression/MetaController.h"

namespace App {

namespace {
// In any loaded scene: the window keeps the boot scene next to the main one.
Tessel::Bot::BotInitializator* FindBots(Platform::Engine& engine) {
    // Looks only at root objects and takes the first match in scene order; null when no loaded
    // scene has one.
    for (Platform::Scene* scene : engine.Scenes().LoadedScenes())
        for (Platform::GameObject* root : engine.RootsOf(*scene))
            if (auto* found = root->GetComponent<Tessel::Bot::BotInitializator>()) return found;
    return nullptr;
}
}  // namespace

// The handlers capture this, so the tally has to stay where it was constructed.
BattleTally::BattleTally(Platform::Engine& engine, const std::vector<Building*>& buildings)
    : _engine(engine), _buildings(buildings.begin(), buildings.end()), _raw(buildings) {
    // Taken before the battle changes any owner, so that a side that loses all its buildings is
    // still reported.
    _sides = SidesOf(buildings);
    auto* controller = engine.GetContainer().Resolve<GameplayController>();
    // Without a controller nothing marks a start or a stop: the counters stay at 0 and only a
    // direct call of Finish ends the tally.
    if (controller) {
        _subscriptions.emplace_back(controller->GameStarted(), [this] {
            // Only the first start counts; a later one would move the frame and time that the
            // duration is measured from.
            if (_startFrame || _outcome) return;
            _startFrame = _engine.FrameCount();
            _startTime = _engine.GetTime().GameTimePrecise();
            _presetPending = true;
        });
        _subscriptions.emplace_back(controller->GameStopped(), [this](StopType type) {
            if (!_startFrame || _stop || _outcome) return;
            _stop = type;
            // Between frames there is no end of frame to wait for, so the outcome is built at
            // once.
            if (!_engine.InFrame()) Finish();
        });
    }
    // The event is shared by all buildings, so IndexOf filters out those that are not of this
    // stage.
    _subscriptions.emplace_back(Building::BuildingOccupied(), [this](Building& building, PlayerType owner) {
        if (_startFrame && !_outcome && IndexOf(building) >= 0) ++_captures[ToIndex(owner)];
    });
    _subscriptions.emplace_back(Building::SendOrdered(), [this](Building& source, Building&) {
        if (_startFrame && !_outcome && IndexOf(source) >= 0) ++_sends[ToIndex(source.Owner())];
    });
    _subscriptions.emplace_back(engine.Phase(Platform::FramePhase::EndOfFrame), [this] { OnEndOfFrame(); });
}

// Compares addresses and never looks into the buildings; -1 means not one of ours.
int BattleTally::IndexOf(const Building& building) const {
    const auto it = std::find(_raw.begin(), _raw.end(), &building);
    return it == _raw.end() ? -1 : static_cast<int>(it - _raw.begin());
}

void BattleTally::OnEndOfFrame() {
    if (_presetPending) {
        // After the frame the battle started in: every bot has its preset by then.
        _presetPending = false;
        // If several bots are alive, the last one in the list gives the preset.
        auto* forces = _engine.GetContainer().Resolve<ForcesBalance>();
        if (auto* bots = FindBots(_engine))
            for (const Tessel::Bot::BaseBot* bot : bots->Bots())
                if (forces && forces->IsAlive(bot->Owner())) _preset = bot->PresetName();
    }
    if (_stop && !_outcome) Finish();
}

const BattleOutcome& BattleTally::Finish() {
    // Later calls get the first outcome unchanged.
    if (_outcome) return *_outcome;
    BattleOutcome outcome;
    auto* levels = _engine.GetContainer().Resolve<LevelController>();
    if (!_raw.empty()) {
        if (LevelInfo* level = _raw.front()->GetComponentInParent<LevelInfo>()) outcome.level = level->Name();
    }
    if (outcome.level.empty() && levels && levels->CurrentLevel())
        outcome.level = levels->CurrentLevel()->Name();
    outcome.preset = _preset;
    // Started in frame 100 and finished in frame 2278 gives 2178 frames; a battle that never
    // started gives 0.
    outcome.frames = _startFrame ? static_cast<int>(_engine.FrameCount() - *_startFrame) : 0;
    outcome.duration =
        _startFrame ? static_cast<float>(_engine.GetTime().GameTimePrecise() - _startTime) : 0.0f;
    SetStop(outcome, _stop, _engine.GetContainer().Resolve<ForcesBalance>());
    outcome.captures = _captures;
    outcome.sends = _sends;
    std::vector<Building*> alive;
    for (const auto& building : _buildings)
        if (Building* live = building.Get()) alive.push_back(live);
    outcome.endStateHash = HashEndState(alive, outcome.frames);
    // As simulate reports them: every side of the start, also those wiped out.
    if (auto* forces = _engine.GetContainer().Resolve<ForcesBalance>())
        outcome.sides = SideResults(_sides, alive, *forces);
    const Platform::Preferences& store = _engine.Service<Platform::Preferences>();
    outcome.played.playerStartLevel = store.GetInt(MetaController::START_POPULATION_KEY, 0);
    outcome.played.playerSpawnLevel = store.GetInt(MetaController::SPAWN_LEVEL_KEY, 0);
    _outcome = std::move(outcome);
    _subscriptions.clear();
    return *_outcome;
}

}  // namespace App
