#include "progression/currency/IntegerCurrencyDecorator.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tessel::Currency {

namespace {

// Truncation through a 32-bit integer; amounts outside its range saturate instead
// of overflowing.
float CutToInt32(float value) {
    constexpr float LOW = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr float HIGH = 2147483520.0f;  // the largest float below 2^31
    if (!(value > LOW)) return LOW;
    if (value > HIGH) return HIGH;
    return static_cast<float>(static_cast<std::int32_t>(value));
}

}  // namespace

bool IntegerCurrencyDecorator::TrySet(float newAmount, float& decoratedAmount) {
    switch (_roundMode) {
        case RoundMode::Round:
            // The default floating-point environment rounds halves to even.
            decoratedAmount = std::nearbyint(newAmount);
            break;
        case RoundMode::ToLower:
            decoratedAmount = std::floor(newAmount);
            break;
        case RoundMode::ToUpper:
            decoratedAmount = std::ceil(newAmount);
            break;
        case RoundMode::Cut:
        default:
            decoratedAmount = CutToInt32(newAmount);
            break;
    }
    return true;
}

}  // namespace Tessel::Currency
