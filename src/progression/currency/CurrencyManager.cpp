/*
 * Owns the currencies, loads their amounts and finds them by id. Awake claims the static instance,
 * parses the authored list unless currencies were given to the constructor, and ends in Register,
 * which loads each accepted currency and indexes it. Lookups therefore find nothing until Awake
 * has run. The index holds plain pointers into the owned list, so a currency must stay in that
 * list as long as it is indexed.
 */
#include "progression/currency/CurrencyManager.h"

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "progression/currency/CurrencyContent.h"

namespace Tessel::Currency {

CurrencyManager* CurrencyManager::_instance = nullptr;

CurrencyManager::CurrencyManager(std::string reference) : _reference(std::move(reference)) {}

CurrencyManager::CurrencyManager(std::vector<std::unique_ptr<Currency>> currencies)
    : _currenciesObjects(std::move(currencies)) {}

// The instance is cleared only by the object that holds it, here and in OnDestroy, so destroying a
// duplicate leaves the live registry in place.
CurrencyManager::~CurrencyManager() {
    if (_instance == this) _instance = nullptr;
}

void CurrencyManager::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
}

void CurrencyManager::Awake() {
    if (_instance && _instance != this) {
        Platform::Log::Warning(ClassName(), "Instance already exist! This one will be destroyed");
        // Returning here keeps the duplicate from parsing or loading anything, so it never touches
        // the stored amounts.
        GetEngine().Destroy(*this);
        return;
    }
    _instance = this;
    _registered = true;
    // Only an object without a parent is kept across scene loads; a child shares the fate of its
    // parent.
    if (_keepAcrossSceneLoads && !GetTransform().Parent())
        GetEngine().Scenes().DontDestroyOnLoad(GetGameObject());
    // Used when Inject did not run or resolved nothing; it must come before Register, which hands
    // the store to each currency.
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();

    if (_currenciesObjects.empty() && !_reference.empty()) {
        std::string error;
        auto object = GetEngine().Service<Platform::AssetCatalogue>().Load(_reference, error);
        if (!object) {
            Platform::Log::Error(ClassName(), error);
        } else {
            std::vector<std::string> problems;
            _currenciesObjects = ParseCurrencies(*object, _reference, problems);
            for (const auto& problem : problems) Platform::Log::Error(ClassName(), problem);
        }
    }
    // Runs even after a failed load, so an empty list is reported as well as its cause.
    Register();
}

void CurrencyManager::Register() {
    if (_currenciesObjects.empty()) {
        Platform::Log::Error(ClassName(), "No one currency is defined");
        return;
    }
    // Refused entries stay in the owned list but are neither loaded nor indexed. For two entries
    // with the id Soft, the first wins.
    for (auto& currency : _currenciesObjects) {
        if (!currency) continue;
        if (currency->Type().empty()) {
            Platform::Log::Warning(ClassName(), fmt::format("Currency type is defined as {} ", "Empty") +
                                                    "It's not allowed. Are you forget change it?");
            continue;
        }
        if (_currencies.contains(currency->Type())) {
            Platform::Log::Warning(ClassName(),
                                   fmt::format("Multiply instances of '{}'. Just pass this one", currency->Type()));
            continue;
        }
        // Loaded before it is indexed, so GetCurrency cannot hand out a currency that still lacks
        // its stored amount.
        currency->Load(_preferences);
        _currencies.emplace(currency->Type(), currency.get());
    }
}

void CurrencyManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

Currency* CurrencyManager::GetCurrency(const std::string& type) const {
    auto it = _currencies.find(type);
    if (it == _currencies.end()) {
        Platform::Log::Error(ClassName(), fmt::format("Currency of type '{}' not found.", type));
        return nullptr;
    }
    return it->second;
}

std::vector<Currency*> CurrencyManager::GetAvailableCurrencies() const {
    std::vector<Currency*> result;
    result.reserve(_currencies.size());
    // Walks the owned list to return currencies in authored order rather than the map's sorted
    // order. Comparing pointers leaves out a refused duplicate, whose id is in the map but belongs
    // to another object.
    for (const auto& currency : _currenciesObjects)
        if (currency && _currencies.contains(currency->Type()) && _currencies.at(currency->Type()) == currency.get())
            result.push_back(currency.get());
    return result;
}

}  // namespace Tessel::Currency
