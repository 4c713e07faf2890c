/*
 * Bends a currency's new amount into a range whose ends can be switched off one by one. TrySet
 * returns true for every input, so this decorator corrects a change and never vetoes it.
 */
#pragma once
// Keeps an amount inside [lower, upper]; a disabled limit is the float range's end.
#include "progression/currency/CurrencyDecorator.h"

namespace Tessel::Currency {

class ClampCurrencyDecorator : public CurrencyDecorator {
public:
    ClampCurrencyDecorator() = default;
    ClampCurrencyDecorator(bool useUpLimit, float upLimit, bool useDownLimit, float downLimit)
        : _useUpLimit(useUpLimit), _upLimit(upLimit), _useDownLimit(useDownLimit), _downLimit(downLimit) {}

    bool TrySet(float newAmount, float& decoratedAmount) override;

    bool UseUpLimit() const { return _useUpLimit; }
    float UpLimit() const { return _upLimit; }
    bool UseDownLimit() const { return _useDownLimit; }
    float DownLimit() const { return _downLimit; }

private:
    // ParseDecorator reads its fallbacks from these defaults; with them 130 becomes 100 and -5
    // becomes 0.
    bool _useUpLimit = true;
    float _upLimit = 100;
    bool _useDownLimit = true;
    float _downLimit = 0;
};

}  // namespace Tessel::Currency
