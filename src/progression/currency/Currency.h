#pragma once
// One named amount of money ("Soft", "Rating", ...): a float that passes its
// decorators on every change, raises Spent / Earned / Updated, and persists under
// "Currency_" + id when the store is enabled.
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "progression/currency/CurrencyDecorator.h"

namespace Platform {
class Preferences;
}

namespace Tessel::Currency {

class Currency {
public:
    static constexpr const char* PREFIX = "Currency_";
    // Where a stored amount that is not a number is kept when the default replaces it.
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt";
    static constexpr std::size_t MAX_KEPT_TEXT = 256;

    Currency() = default;
    Currency(std::string type, float defaultAmount, std::vector<std::unique_ptr<CurrencyDecorator>> decorators = {},
             bool isEnablePrefsStore = true);
    Currency(const Currency&) = delete;
    Currency& operator=(const Currency&) = delete;

    const std::string& Type() const { return _type; }
    float Amount() const { return _currentAmount; }
    float DefaultAmount() const { return _defaultAmount; }
    bool IsEnablePrefsStore() const { return _isEnablePrefsStore; }
    const std::vector<std::unique_ptr<CurrencyDecorator>>& Decorators() const { return _decorators; }

    // Amount that went away / came in; Updated carries old minus new.
    Platform::Event<float>& Spent() { return _spent; }
    Platform::Event<float>& Earned() { return _earned; }
    Platform::Event<float>& Updated() { return _updated; }

    void Earn(float amount);
    // Does not test affordability: callers ask IsEnough first where it matters.
    void Spend(float amount);
    void Set(float newAmount);
    bool IsEnough(float amount) const { return _currentAmount - amount >= 0; }
    void Change(float amount) { Set(_currentAmount + amount); }

    // Initialises the decorators and takes the stored amount (or the default)
    // through Set. `store` may be null: nothing is then read or written. A stored
    // whole number is taken as the amount; anything else that is not a number is
    // reported, kept as text under the key + CORRUPT_SUFFIX, and the default is used.
    void Load(Platform::Preferences* store);
    float LoadAmount() const;
    void SaveAmount(float amount);

    std::string PrefsKey() const { return PREFIX + _type; }
    std::string ToString() const;

private:
    void Warn(const std::string& message) const;

    std::string _type;
    float _defaultAmount = 0;
    std::vector<std::unique_ptr<CurrencyDecorator>> _decorators;
    bool _isEnablePrefsStore = true;
    float _currentAmount = 0;
    Platform::Preferences* _store = nullptr;

    Platform::Event<float> _spent;
    Platform::Event<float> _earned;
    Platform::Event<float> _updated;
};

}  // namespace Tessel::Currency
