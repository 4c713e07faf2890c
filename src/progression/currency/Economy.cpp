/*
 * Supplies the economy amounts and answers whether the soft currency covers a reduced price. Awake
 * reads the amounts when a reference is set, then looks up the currency with the id Soft once and
 * keeps the pointer for later checks.
 */
#include "progression/currency/Economy.h"

#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "progression/currency/CurrencyManager.h"

namespace Tessel::Currency {

Economy::Economy(std::string reference) : _reference(std::move(reference)) {}

// Leaves the reference empty, so Awake skips loading and these amounts stay.
Economy::Economy(EconomyAmounts amounts) : _amounts(amounts) {}

void Economy::Inject(Platform::Container& container) {
    _currencyManager = container.Require<CurrencyManager>(ClassName());
}

void Economy::Awake() {
    if (!_reference.empty()) {
        std::string error;
        if (auto object = GetEngine().Service<Platform::AssetCatalogue>().Load(_reference, error)) {
            std::vector<std::string> problems;
            _amounts = ParseEconomy(*object, _reference, problems);
            for (const auto& problem : problems) Platform::Log::Error(ClassName(), problem);
        } else {
            Platform::Log::Error(ClassName(), error);
        }
    }
    // CurrencyManager sets its instance and registers currencies in its own Awake, so it must wake
    // before this component.
    if (!_currencyManager) _currencyManager = CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency("Soft");
}

bool Economy::IsEnoughWithLimit(int price) const {
    if (!_soft) return false;
    // With a price of 100 and a share of 0.2, holding 80 is enough.
    return _soft->IsEnough(static_cast<float>(price) - _amounts.percentToEarnWithAds * static_cast<float>(price));
}

}  // namespace Tessel::Currency
