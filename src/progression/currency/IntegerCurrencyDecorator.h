#pragma once
// Makes every amount whole, so soft amounts show without decimals.
#include "progression/currency/CurrencyDecorator.h"

namespace Tessel::Currency {

class IntegerCurrencyDecorator : public CurrencyDecorator {
public:
    enum class RoundMode {
        Round = 0,    // nearest, exact halves to the even neighbour
        Cut = 1,      // toward zero through a 32-bit integer
        ToLower = 2,  // floor
        ToUpper = 3,  // ceiling
    };

    IntegerCurrencyDecorator() = default;
    explicit IntegerCurrencyDecorator(RoundMode mode) : _roundMode(mode) {}

    bool TrySet(float newAmount, float& decoratedAmount) override;

    RoundMode Mode() const { return _roundMode; }

private:
    RoundMode _roundMode = RoundMode::Round;
};

}  // namespace Tessel::Currency
