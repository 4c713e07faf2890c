#pragma once
// A filter a currency applies to every new amount before it takes it: decorators
// run in order, each receiving the previous one's output, and any one may veto.
namespace Tessel::Currency {

class Currency;

class CurrencyDecorator {
public:
    virtual ~CurrencyDecorator() = default;

    // Called when the owning currency loads.
    void Initialize(Currency& currency) { _baseCurrency = &currency; }
    Currency* BaseCurrency() const { return _baseCurrency; }

    // Writes the filtered amount; false vetoes the change. The base passes the amount through.
    virtual bool TrySet(float newAmount, float& decoratedAmount) {
        decoratedAmount = newAmount;
        return true;
    }

protected:
    Currency* _baseCurrency = nullptr;
};

}  // namespace Tessel::Currency
