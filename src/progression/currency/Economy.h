#pragma once
// The fixed amounts of the meta layer that are not part of the upgrade balance.
#include <string>

#include "platform/Component.h"
#include "progression/currency/CurrencyContent.h"

namespace Tessel::Currency {

class Currency;
class CurrencyManager;

class Economy : public Platform::Component {
public:
    // Reads the amounts from `reference` under the content root; an empty
    // reference keeps the built-in defaults.
    explicit Economy(std::string reference = ECONOMY_REFERENCE);
    explicit Economy(EconomyAmounts amounts);

    int WinSoftReward() const { return _amounts.winSoftReward; }
    int WinMult() const { return _amounts.winMult; }
    int RatingWinAmount() const { return _amounts.ratingWinAmount; }
    int RatingLoseAmount() const { return _amounts.ratingLoseAmount; }
    int AddCurrencyAmount() const { return _amounts.addCurrencyAmount; }
    float PercentToEarnWithAds() const { return _amounts.percentToEarnWithAds; }

    // Whether the player holds at least (1 - percentToEarnWithAds) of `price` in soft currency.
    bool IsEnoughWithLimit(int price) const;

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;

private:
    std::string _reference;
    EconomyAmounts _amounts;
    CurrencyManager* _currencyManager = nullptr;
    Currency* _soft = nullptr;
};

}  // namespace Tessel::Currency
