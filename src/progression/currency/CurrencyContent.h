#pragma once
// The authored form of currencies (content/economy/currencies.json) and of the
// economy amounts (content/economy/economy.json). Parsers never throw: each
// problem is reported as "<file>: <field>: <problem>" and the field keeps its default.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progression/currency/Currency.h"

namespace Tessel::Currency {

inline constexpr const char* CURRENCIES_REFERENCE = "economy/currencies.json";
inline constexpr const char* ECONOMY_REFERENCE = "economy/economy.json";

std::vector<std::unique_ptr<Currency>> ParseCurrencies(const nlohmann::json& root, const std::string& file,
                                                       std::vector<std::string>& problems);

struct EconomyAmounts {
    int winSoftReward = 25;
    float percentToEarnWithAds = 0.2f;
    int addCurrencyAmount = 175;
    int winMult = 3;
    int ratingWinAmount = 15;
    int ratingLoseAmount = 5;
};

EconomyAmounts ParseEconomy(const nlohmann::json& root, const std::string& file, std::vector<std::string>& problems);

}  // namespace Tessel::Currency
