/*
 * Turns a tween's normalised time into eased progress through the single switch in EaseValue. The
 * ends are answered before the switch, so the curves are only evaluated for t strictly between 0
 * and 1. The helpers mostly hold ease-in shapes: an out form is 1 - in(1 - t), and an in-out form
 * goes through InOut. Bounce works the other way round, with its in form derived from OutBounce.
 */
#include "platform/TweenEase.h"

#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own lowest point. N is D squared, so the
// first arc reaches 1 at t = 1/D. The later arcs are lifted so that they meet at 1 too: at t = 2/D
// the second gives N * (0.5/D)^2 + 0.75 = 0.25 + 0.75. Changing one constant alone breaks these
// joins.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.0f / D) return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// Mirrors an ease-in curve into its in-out form.
template <class In>
float InOut(float t, In in) {
    // The first half plays the curve at double speed and half height, the second plays it
    // backwards from the end. With a square, t = 0.75 gives 1 - 0.5^2 / 2 = 0.875. The halves meet
    // at 0.5 because in(1) is 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int exponent) {
    float result = 1;
    for (int i = 0; i < exponent; ++i) result *= t;
    return result;
}

// A sine swings under an envelope growing from 2^-10 to 1. The quarter-period shift puts the sine
// at -1 when t = 1, so the negated product ends at 1.
float InElastic(float t) {
    constexpr float PERIOD = 0.3f;
    return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - PERIOD / 4) * 2 * PI / PERIOD);
}

// Negative while t is below BACK_OVERSHOOT / (BACK_OVERSHOOT + 1), about 0.63, which is the pull
// back before the rise. The two factors differ by 1, so the curve still ends at 1.
float InBack(float t) { return (BACK_OVERSHOOT + 1) * t * t * t - BACK_OVERSHOOT * t * t; }

}  // namespace

float EaseValue(Ease ease, float t) {
    // Fixed ends are needed because some formulas miss them: InExpo would give 2^-10 at t = 0, and
    // OutExpo 1 - 2^-10 at t = 1.
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * PI / 2);
        case Ease::OutSine: return std::sin(t * PI / 2);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad: return Power(t, 2);
        case Ease::OutQuad: return 1 - Power(1 - t, 2);
        case Ease::InOutQuad: return InOut(t, [](float x) { return Power(x, 2); });
        case Ease::InCubic: return Power(t, 3);
        case Ease::OutCubic: return 1 - Power(1 - t, 3);
        case Ease::InOutCubic: return InOut(t, [](float x) { return Power(x, 3); });
        case Ease::InQuart: return Power(t, 4);
        case Ease::OutQuart: return 1 - Power(1 - t, 4);
        case Ease::InOutQuart: return InOut(t, [](float x) { return Power(x, 4); });
        case Ease::InQuint: return Power(t, 5);
        case Ease::OutQuint: return 1 - Power(1 - t, 5);
        case Ease::InOutQuint: return InOut(t, [](float x) { return Power(x, 5); });
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return InOut(t, [](float x) { return x <= 0 ? 0.0f : std::exp2(10 * x - 10); });
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc: return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return 1 - InBack(1 - t);
        case Ease::InOutBack: return InOut(t, InBack);
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return 1 - InElastic(1 - t);
        case Ease::InOutElastic: return InOut(t, InElastic);
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
    }
    // Reached only by a value that is no enumerator; it plays as Linear.
    return t;
}

}  // namespace Platform
