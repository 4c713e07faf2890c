#pragma once
// The registry of currencies by id. One registry serves the whole run: a second
// one (for instance in a later scene) reports itself and is destroyed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "progression/currency/Currency.h"

namespace Platform {
class Preferences;
}

namespace Tessel::Currency {

class CurrencyManager : public Platform::Component {
public:
    // Reads the authored currencies from `reference` under the content root.
    explicit CurrencyManager(std::string reference = "economy/currencies.json");
    // Registers the given currencies (scene builders and tests).
    explicit CurrencyManager(std::vector<std::unique_ptr<Currency>> currencies);
    ~CurrencyManager() override;

    // The live registry, or null.
    static CurrencyManager* Instance() { return _instance; }

    // Null (and an error in the log) when no currency has that id.
    Currency* GetCurrency(const std::string& type) const;
    std::vector<Currency*> GetAvailableCurrencies() const;

    void SetKeepAcrossSceneLoads(bool keep) { _keepAcrossSceneLoads = keep; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Register();

    bool _keepAcrossSceneLoads = true;
    std::string _reference;
    std::vector<std::unique_ptr<Currency>> _currenciesObjects;
    std::map<std::string, Currency*> _currencies;
    Platform::Preferences* _preferences = nullptr;
    bool _registered = false;

    static CurrencyManager* _instance;
};

}  // namespace Tessel::Currency
