#pragma once
// Easing curves: each maps the normalised time t in [0, 1] of a tween to the
// normalised progress of its value. Every curve gives exactly 0 at t = 0 and 1 at
// t = 1; the Back and Elastic curves overshoot in between, so callers that index
// into tables with the result must clamp it.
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
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// A caller-made curve with the same contract as the built-in ones.
using EaseCurve = std::function<float(float)>;

// How far the Back curves overshoot; this value gives a 10 % overshoot.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// `t` outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);

}  // namespace Platform
