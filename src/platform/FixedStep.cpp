#include "platform/FixedStep.h"

#include <algorithm>
#include <cmath>

namespace Platform {

FixedStep::FixedStep(float step, double maxCatchUpSeconds)
    : _step(step > 0 ? step : 1.0f / 60.0f),
      _maxCatchUp(std::max(maxCatchUpSeconds, static_cast<double>(_step))) {}

namespace {
// A frame a little early still counts: a display that ticks at about the step
// (vsync with some jitter) then gets one frame each time, not 0 or 2 at random.
constexpr double EARLY_SHARE = 0.25;
}  // namespace

int FixedStep::Advance(double realSeconds, double speed) {
    if (!(realSeconds > 0) || !(speed > 0)) return 0;
    _accumulated += std::min(realSeconds, _maxCatchUp) * speed;
    const double step = _step;
    const double cap = std::ceil(_maxCatchUp * speed / step);
    const double frames = std::min(std::floor(_accumulated / step + EARLY_SHARE), cap);
    // What a capped burst leaves over is dropped, not carried into the next frame.
    _accumulated = std::min(_accumulated - frames * step, step);
    return static_cast<int>(frames);
}

}  // namespace Platform
