/*
 * Applies changes to one amount and keeps the stored copy in step. Earn and Spend check their
 * argument and then go through Set, which runs the decorators, drops non-finite or negligible
 * results, and only then changes the amount, raises the events and saves. Load has to come first
 * for anything to persist, because it supplies the store and sends the stored or default amount
 * through the same Set.
 */
#include "progression/currency/Currency.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/Approximately.h"

namespace Tessel::Currency {

Currency::Currency(std::string type, float defaultAmount, std::vector<std::unique_ptr<CurrencyDecorator>> decorators,
                   bool isEnablePrefsStore)
    : _type(std::move(type)),
      _defaultAmount(defaultAmount),
      _decorators(std::move(decorators)),
      _isEnablePrefsStore(isEnablePrefsStore) {}

void Currency::Earn(float amount) {
    if (!std::isfinite(amount)) {
        Warn("Trying to earn a non-finite amount");
        return;
    }
    if (amount < 0) {
        Warn("Trying to earn negative amount");
        return;
    }
    Set(_currentAmount + amount);
}

void Currency::Spend(float amount) {
    if (!std::isfinite(amount)) {
        Warn("Trying to spend a non-finite amount");
        return;
    }
    if (amount < 0) {
        Warn("Trying to spend negative amount");
        return;
    }
    Set(_currentAmount - amount);
}

void Currency::Set(float newAmount) {
    // Serves as both input and output of TrySet, which takes its input by value, so decorator
    // order matters: with an upper limit of 10.5, Clamp then Round turns 12 into 10, while Round
    // then Clamp gives 10.5.
    float decorated = newAmount;
    for (const auto& decorator : _decorators) {
        if (!decorator) continue;
        if (!decorator->TrySet(decorated, decorated)) return;
    }
    // A NaN or infinite amount would poison every later sum and the stored value.
    if (!std::isfinite(decorated)) {
        Warn(fmt::format("Refused a non-finite amount; keeping {}", ToString()));
        return;
    }
    // A negligible change raises no event and writes nothing.
    if (Approximately(decorated, _currentAmount)) return;

    // The amount is assigned before any event is raised, so a handler that reads Amount() sees the
    // new value.
    const float old = _currentAmount;
    _currentAmount = decorated;
    if (old > decorated)
        _spent.Raise(old - decorated);
    else if (old < decorated)
        _earned.Raise(decorated - old);
    // Going from 100 to 75 raises Spent with 25 and Updated with 25; going back raises Earned with
    // 25 and Updated with -25.
    _updated.Raise(old - decorated);
    SaveAmount(_currentAmount);
}

void Currency::Load(Platform::Preferences* store) {
    _store = store;
    // Decorators get their currency before Set below runs them, so BaseCurrency() is already valid
    // in the first TrySet.
    for (const auto& decorator : _decorators)
        if (decorator) decorator->Initialize(*this);
    Set(LoadAmount());
}

float Currency::LoadAmount() const {
    if (!_isEnablePrefsStore || !_store) return _defaultAmount;
    const std::string key = PrefsKey();
    if (!_store->HasKey(key)) return _defaultAmount;
    // The store never holds a non-finite float, so NaN says "not a float".
    const float stored = _store->GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(stored)) return stored;
    // A whole number (a hand-edited save) is still the player's amount.
    constexpr int NO_INT = std::numeric_limits<int>::min();
    if (const int whole = _store->GetInt(key, NO_INT); whole != NO_INT) return static_cast<float>(whole);
    const std::string text = _store->GetString(key, "");
    if (!text.empty()) {
        // Kept beside, so the amount can still be recovered by hand.
        _store->SetString(key + CORRUPT_SUFFIX, text.substr(0, MAX_KEPT_TEXT));
        Warn(fmt::format("Stored {} is not a number; starting from {} (the text is kept as {})", key,
                         _defaultAmount, key + CORRUPT_SUFFIX));
    } else {
        Warn(fmt::format("Stored {} is not a number; starting from {}", key, _defaultAmount));
    }
    return _defaultAmount;
}

void Currency::SaveAmount(float amount) {
    if (!_isEnablePrefsStore || !_store) return;
    _store->SetFloat(PrefsKey(), amount);
}

std::string Currency::ToString() const { return fmt::format("{}", _currentAmount); }

void Currency::Warn(const std::string& message) const {
    Platform::Log::Warning("Currency", fmt::format("Currency '{}' log warning: {}", _type, message));
}

}  // namespace Tessel::Currency
