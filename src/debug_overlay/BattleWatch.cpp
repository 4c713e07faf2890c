/*
 * Samples the running battle into a bounded history and drives the engine's time scale on behalf
 * of the battle window. Update() runs once a frame, spots the start of a battle by comparing with
 * the previous frame, and adds a sample when one is due; Sides() reads that history back. The
 * clock methods share `_timeScale`, the chosen speed, and `_applied`, the value last handed to the
 * engine, which lets ReleaseClock() tell its own setting from someone else's.
 */
#include "debug_overlay/BattleWatch.h"

#include <algorithm>

#include "battlefield/FighterGroup.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/ForcesBalance.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Engine.h"

namespace Tessel::DebugTool {

std::array<float, PLAYER_TYPE_COUNT> BattleWatch::FightersAlive() {
    std::array<float, PLAYER_TYPE_COUNT> alive{};
    for (const FighterGroup* group : FighterGroupsSystem::GetActiveGroups())
        alive[ToIndex(group->Owner())] += static_cast<float>(group->Amount());
    return alive;
}

bool BattleWatch::IsBattleRunning() const {
    const auto* gameplay = _engine->GetContainer().Resolve<GameplayController>();
    return gameplay && gameplay->IsBattleRunning();
}

void BattleWatch::Update() {
    const bool running = IsBattleRunning();
    const float now = _engine->GetTime().GameTime();
    // Only the change from not running to running clears the history, so the samples of a finished
    // battle stay readable until the next one starts.
    if (running && !_wasRunning) {
        _samples.clear();
        _battleStart = now;
        // Due at once, so the first sample is taken in this same call with time 0.
        _nextSample = now;
    }
    _wasRunning = running;
    if (!running || now < _nextSample) return;
    // Counted from now, not from the missed due time: a sample due at 0.25 but taken at 0.40 puts
    // the next at 0.65, so a long frame gives one sample and no burst.
    _nextSample = now + SAMPLE_INTERVAL;
    Sample sample;
    sample.Time = now - _battleStart;
    sample.Fighters = FightersAlive();
    if (const auto* forces = _engine->GetContainer().Resolve<ForcesBalance>())
        for (PlayerType side : ALL_PLAYER_TYPES)
            sample.Forces[ToIndex(side)] = forces->GetPlayerFullAmount(side);
    _samples.push_back(sample);
    // At most one sample is added per call, so dropping one is enough to keep the limit.
    if (_samples.size() > SAMPLES) _samples.pop_front();
}

std::vector<PlayerType> BattleWatch::Sides() const {
    std::vector<PlayerType> sides;
    for (PlayerType side : ALL_PLAYER_TYPES) {
        const auto index = ToIndex(side);
        // One non-zero sample is enough, so a side beaten during the battle stays listed while
        // such a sample is still in the history.
        if (std::any_of(_samples.begin(), _samples.end(), [index](const Sample& s) {
                return s.Forces[index] > 0.0f || s.Fighters[index] > 0.0f;
            }))
            sides.push_back(side);
    }
    return sides;
}

bool BattleWatch::IsPaused() const { return _engine->GetTime().TimeScale() == 0.0f; }

void BattleWatch::SetPaused(bool paused) {
    _applied = paused ? 0.0f : _timeScale;
    _engine->GetTime().SetTimeScale(*_applied);
}

void BattleWatch::Step() {
    if (IsPaused()) _engine->GetTime().RequestStep();
}

void BattleWatch::SetTimeScale(float scale) {
    _timeScale = std::clamp(scale, MIN_TIME_SCALE, MAX_TIME_SCALE);
    // While paused the new scale is only stored; applying it here would end the pause.
    // SetPaused(false) applies it later.
    if (IsPaused()) return;
    _applied = _timeScale;
    _engine->GetTime().SetTimeScale(_timeScale);
}

void BattleWatch::ReleaseClock() {
    _timeScale = 1.0f;
    if (!_applied) return;
    Platform::Time& time = _engine->GetTime();
    // An exact comparison is meant: the engine is expected to hold the very value that was set. If
    // it differs, someone else has changed the clock and their scale stays.
    if (time.TimeScale() == *_applied) time.SetTimeScale(1.0f);
    _applied.reset();
}

}  // namespace Tessel::DebugTool
