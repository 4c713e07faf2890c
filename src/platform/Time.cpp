/*
 * Advances scaled and unscaled time from one clamped frame step and restores saved totals; the two
 * deltas keep their old values until the next BeginFrame.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/Clock.h"

namespace Platform {

double Time::RealtimeSinceStartup() const { return _clock->Seconds(); }

void Time::BeginFrame(float unscaledStep) {
    const float step = std::clamp(unscaledStep, 0.0f, MAXIMUM_DELTA_TIME);
    _unscaledDeltaTime = step;
    // With the scale at 0 and a step requested, a 0.02 s frame moves game time by 0.02 s.
    const float scale = _stepRequested && _timeScale == 0.0f ? 1.0f : _timeScale;
    _stepRequested = false;
    _deltaTime = step * scale;
    _unscaledTime += step;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::Restore(const State& state) {
    _time = state.gameTime;
    _unscaledTime = state.unscaledTime;
    _levelLoadTime = state.levelLoadTime;
    SetTimeScale(state.timeScale);
    _stepRequested = false;
    _frameCount = state.frameCount;
}

}  // namespace Platform
