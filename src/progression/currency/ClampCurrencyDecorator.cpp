#include "progression/currency/ClampCurrencyDecorator.h"

#include <algorithm>
#include <limits>

namespace Tessel::Currency {

bool ClampCurrencyDecorator::TrySet(float newAmount, float& decoratedAmount) {
    const float lower = _useDownLimit ? _downLimit : std::numeric_limits<float>::lowest();
    const float upper = _useUpLimit ? _upLimit : std::numeric_limits<float>::max();
    // A misauthored pair (lower above upper) must not trip std::clamp's precondition.
    decoratedAmount = std::min(std::max(newAmount, lower), upper);
    return true;
}

}  // namespace Tessel::Currency
