#include "progression/currency/CurrencyContent.h"

#include <cmath>

#include <fmt/format.h>

#include "progression/currency/ClampCurrencyDecorator.h"
#include "progression/currency/IntegerCurrencyDecorator.h"

namespace Tessel::Currency {

namespace {

struct Reader {
    const std::string& file;
    std::vector<std::string>& problems;

    void Problem(const std::string& field, const std::string& message) {
        problems.push_back(fmt::format("{}: {}: {}", file, field, message));
    }

    float Float(const nlohmann::json& object, const char* key, const std::string& path, float fallback) {
        if (!object.contains(key)) return fallback;
        const auto& value = object[key];
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            Problem(path + "." + key, "expected a finite number");
            return fallback;
        }
        return value.get<float>();
    }

    int Int(const nlohmann::json& object, const char* key, const std::string& path, int fallback, int minimum) {
        if (!object.contains(key)) return fallback;
        const auto& value = object[key];
        if (!value.is_number_integer()) {
            Problem(path + "." + key, "expected a whole number");
            return fallback;
        }
        const auto number = value.get<long long>();
        if (number < minimum || number > 1'000'000'000) {
            Problem(path + "." + key, fmt::format("{} is out of range; using {}", number, fallback));
            return fallback;
        }
        return static_cast<int>(number);
    }

    bool Bool(const nlohmann::json& object, const char* key, const std::string& path, bool fallback) {
        if (!object.contains(key)) return fallback;
        const auto& value = object[key];
        if (!value.is_boolean()) {
            Problem(path + "." + key, "expected true or false");
            return fallback;
        }
        return value.get<bool>();
    }
};

std::unique_ptr<CurrencyDecorator> ParseDecorator(Reader& reader, const nlohmann::json& object, const std::string& path) {
    if (!object.is_object() || !object.contains("kind") || !object["kind"].is_string()) {
        reader.Problem(path + ".kind", "expected \"Clamp\" or \"Integer\"; decorator skipped");
        return nullptr;
    }
    const std::string kind = object["kind"].get<std::string>();
    if (kind == "Clamp") {
        ClampCurrencyDecorator defaults;
        return std::make_unique<ClampCurrencyDecorator>(
            reader.Bool(object, "useUpLimit", path, defaults.UseUpLimit()),
            reader.Float(object, "upLimit", path, defaults.UpLimit()),
            reader.Bool(object, "useDownLimit", path, defaults.UseDownLimit()),
            reader.Float(object, "downLimit", path, defaults.DownLimit()));
    }
    if (kind == "Integer") {
        using Mode = IntegerCurrencyDecorator::RoundMode;
        Mode mode = Mode::Round;
        if (object.contains("roundMode")) {
            const auto& value = object["roundMode"];
            const std::string name = value.is_string() ? value.get<std::string>() : "";
            if (name == "Round")
                mode = Mode::Round;
            else if (name == "Cut")
                mode = Mode::Cut;
            else if (name == "ToLower")
                mode = Mode::ToLower;
            else if (name == "ToUpper")
                mode = Mode::ToUpper;
            else
                reader.Problem(path + ".roundMode", "expected Round, Cut, ToLower or ToUpper; using Round");
        }
        return std::make_unique<IntegerCurrencyDecorator>(mode);
    }
    reader.Problem(path + ".kind", fmt::format("unknown decorator kind \"{}\"; decorator skipped", kind));
    return nullptr;
}

}  // namespace

std::vector<std::unique_ptr<Currency>> ParseCurrencies(const nlohmann::json& root, const std::string& file,
                                                       std::vector<std::string>& problems) {
    Reader reader{file, problems};
    std::vector<std::unique_ptr<Currency>> result;
    if (!root.is_object() || !root.contains("currencies") || !root["currencies"].is_array()) {
        reader.Problem("currencies", "expected an array of currencies");
        return result;
    }
    const auto& list = root["currencies"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = fmt::format("currencies[{}]", i);
        const auto& entry = list[i];
        if (!entry.is_object()) {
            reader.Problem(path, "expected an object; currency skipped");
            continue;
        }
        std::string type;
        if (entry.contains("type") && entry["type"].is_string())
            type = entry["type"].get<std::string>();
        else
            reader.Problem(path + ".type", "expected the currency id as text");
        const float defaultAmount = reader.Float(entry, "defaultAmount", path, 0.0f);
        const bool store = reader.Bool(entry, "isEnablePrefsStore", path, true);
        std::vector<std::unique_ptr<CurrencyDecorator>> decorators;
        if (entry.contains("decorators")) {
            if (!entry["decorators"].is_array()) {
                reader.Problem(path + ".decorators", "expected an array");
            } else {
                const auto& items = entry["decorators"];
                for (size_t d = 0; d < items.size(); ++d)
                    if (auto decorator = ParseDecorator(reader, items[d], fmt::format("{}.decorators[{}]", path, d)))
                        decorators.push_back(std::move(decorator));
            }
        }
        result.push_back(std::make_unique<Currency>(std::move(type), defaultAmount, std::move(decorators), store));
    }
    return result;
}

EconomyAmounts ParseEconomy(const nlohmann::json& root, const std::string& file, std::vector<std::string>& problems) {
    Reader reader{file, problems};
    EconomyAmounts amounts;
    if (!root.is_object()) {
        reader.Problem("(root)", "expected an object");
        return amounts;
    }
    const std::string path = "economy";
    amounts.winSoftReward = reader.Int(root, "winSoftReward", path, amounts.winSoftReward, 0);
    amounts.addCurrencyAmount = reader.Int(root, "addCurrencyAmount", path, amounts.addCurrencyAmount, 0);
    amounts.winMult = reader.Int(root, "winMult", path, amounts.winMult, 0);
    amounts.ratingWinAmount = reader.Int(root, "ratingWinAmount", path, amounts.ratingWinAmount, 0);
    amounts.ratingLoseAmount = reader.Int(root, "ratingLoseAmount", path, amounts.ratingLoseAmount, 0);
    const float percent = reader.Float(root, "percentToEarnWithAds", path, amounts.percentToEarnWithAds);
    if (percent < 0 || percent > 1)
        reader.Problem(path + ".percentToEarnWithAds", fmt::format("{} is outside 0..1; using {}", percent,
                                                                   amounts.percentToEarnWithAds));
    else
        amounts.percentToEarnWithAds = percent;
    return amounts;
}

}  // namespace Tessel::Currency
