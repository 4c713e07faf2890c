#pragma once
// Easing curves: each maps the normalised time t in [0, 1] of a tween to the
// normalised progress of its value. All curves give 0 at t = 0 and 1 at t = 1;
// the Back and Elastic curves overshoot in between.
#include <functional>

namespace Platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    InElastic,
    OutElastic,
};

// A caller-made curve with the same contract as the built-in ones.
using EaseCurve = std::function<float(float)>;

// How far the Back curves overshoot; this value gives a 10 % overshoot.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

float EaseValue(Ease ease, float t);

}  // namespace Platform
