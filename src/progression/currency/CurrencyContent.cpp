/*
 * Turns authored JSON into Currency objects and EconomyAmounts, putting defaults in place of
 * unusable values and collecting messages instead of stopping. Both parsers read fields through
 * Reader, whose helpers build the field's path and fall back to a given default. ParseCurrencies
 * builds each currency together with its decorators in authored order, which is the order
 * Currency::Set later applies them. The currencies it returns have no store and an amount of 0
 * until Load is called on them.
 */
#include "progression/currency/CurrencyContent.h"

#include <fmt/format.h>

#include "platform/ContentReader.h"
#include "platform/JsonText.h"
#include "progression/currency/ClampCurrencyDecorator.h"
#include "progression/currency/IntegerCurrencyDecorator.h"

namespace Tessel::Currency {

namespace {

// Shared by every whole-number economy field, so none of them can be negative.
constexpr Platform::ContentReader::Bounds<int> AMOUNT{0, 1'000'000'000};
// Limits of a clamp may be the ends of the float range ("no limit"); a starting amount may not.
constexpr Platform::ContentReader::Bounds<float> DEFAULT_AMOUNT{-1'000'000'000.0f, 1'000'000'000.0f};

// The members of one record share the record's path in their messages.
struct Reader : Platform::ContentReader {
    using ContentReader::ContentReader;

    float Float(const nlohmann::json& object, const char* key, const std::string& path, float fallback,
                Bounds<float> bounds = ANY_FLOAT) {
        // Bounds equal to ANY_FLOAT exclude no finite number, so the message names a range only
        // when the caller passed a narrower one.
        const std::string wrong = bounds.minimum == ANY_FLOAT.minimum && bounds.maximum == ANY_FLOAT.maximum
                                      ? "expected a finite number"
                                      : fmt::format("expected a number from {}", bounds.Text());
        return ContentReader::Float(object, key, path + "." + key, wrong, bounds)
            .value_or(fallback);
    }

    // Has two messages: one for a value that is not a whole number, and one for a whole number
    // outside AMOUNT, which quotes the value and the fallback. For winMult, -5 is outside the
    // bounds and leaves the default 3.
    int Int(const nlohmann::json& object, const char* key, const std::string& path, int fallback) {
        const auto outOfRange = [fallback](const nlohmann::json& value) {
            return fmt::format("{} is out of range; using {}", Platform::QuoteJson(value), fallback);
        };
        return ContentReader::Int(object, key, path + "." + key, "expected a whole number", AMOUNT,
                                  outOfRange)
            .value_or(fallback);
    }

    bool Bool(const nlohmann::json& object, const char* key, const std::string& path, bool fallback) {
        return ContentReader::Bool(object, key, path + "." + key, "expected true or false")
            .value_or(fallback);
    }
};

// Returns null, after reporting, when the kind is missing or unknown; the caller leaves such an
// entry out and keeps the decorators around it. A bad field inside a known kind only falls back to
// its default.
std::unique_ptr<CurrencyDecorator> ParseDecorator(Reader& reader, const nlohmann::json& object,
                                                  const std::string& path) {
    // The order of these tests matters: operator[] on a const json object requires the key to
    // exist, so contains has to come before it.
    if (!object.is_object() || !object.contains("kind") || !object["kind"].is_string()) {
        reader.Problem(path + ".kind", "expected \"Clamp\" or \"Integer\"; decorator skipped");
        return nullptr;
    }
    const std::string kind = object["kind"].get<std::string>();
    if (kind == "Clamp") {
        // A default-built clamp supplies the fallbacks, so the defaults live only in the class. An
        // object with just kind and an upLimit of 50 gives a clamp from 0 to 50.
        ClampCurrencyDecorator defaults;
        return std::make_unique<ClampCurrencyDecorator>(
            reader.Bool(object, "useUpLimit", path, defaults.UseUpLimit()),
            reader.Float(object, "upLimit", path, defaults.UpLimit()),
            reader.Bool(object, "useDownLimit", path, defaults.UseDownLimit()),
            reader.Float(object, "downLimit", path, defaults.DownLimit()));
    }
    if (kind == "Integer") {
        using Mode = IntegerCurrencyDecorator::RoundMode;
        // An unusable roundMode still yields a decorator, rounding to nearest, so the currency
        // does not lose its integer rule over one bad field.
        const Mode mode = reader
                              .Choice<Mode>(object, "roundMode", path + ".roundMode",
                                            {{"Round", Mode::Round},
                                             {"Cut", Mode::Cut},
                                             {"ToLower", Mode::ToLower},
                                             {"ToUpper", Mode::ToUpper}},
                                            "expected Round, Cut, ToLower or ToUpper; using Round")
                              .value_or(Mode::Round);
        return std::make_unique<IntegerCurrencyDecorator>(mode);
    }
    reader.Problem(path + ".kind",
                   fmt::format("unknown decorator kind {}; decorator skipped", Platform::QuoteText(kind)));
    return nullptr;
}

}  // namespace

// A missing or wrong currencies array gives an empty result. Otherwise an entry is dropped only
// when it is not an object; bad fields inside it are reported one by one and the currency is still
// built.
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
        // The index is the position in the JSON array, not in the result, so paths stay right
        // after a skipped entry.
        const std::string path = fmt::format("currencies[{}]", i);
        const auto& entry = list[i];
        if (!entry.is_object()) {
            reader.Problem(path, "expected an object; currency skipped");
            continue;
        }
        // Stays empty when the id is unusable. The currency is still returned, and
        // CurrencyManager::Register later refuses it because of the empty id.
        std::string type;
        if (const auto* value = Reader::Find(entry, "type"); value && value->is_string())
            type = value->get<std::string>();
        else
            reader.Problem(path + ".type", "expected the currency id as text");
        const float defaultAmount = reader.Float(entry, "defaultAmount", path, 0.0f, DEFAULT_AMOUNT);
        const bool store = reader.Bool(entry, "isEnablePrefsStore", path, true);
        std::vector<std::unique_ptr<CurrencyDecorator>> decorators;
        // Leaving decorators out is valid and goes unreported; a value that is not an array is
        // reported and the currency gets none.
        if (entry.contains("decorators")) {
            if (!entry["decorators"].is_array()) {
                reader.Problem(path + ".decorators", "expected an array");
            } else {
                const auto& items = entry["decorators"];
                for (size_t d = 0; d < items.size(); ++d)
                    if (auto decorator =
                            ParseDecorator(reader, items[d], fmt::format("{}.decorators[{}]", path, d)))
                        decorators.push_back(std::move(decorator));
            }
        }
        result.push_back(
            std::make_unique<Currency>(std::move(type), defaultAmount, std::move(decorators), store));
    }
    return result;
}

// Each field is read with its current member as the fallback, so one bad value costs only that
// field. A root that is not an object returns all the built-in defaults.
EconomyAmounts ParseEconomy(const nlohmann::json& root, const std::string& file,
                            std::vector<std::string>& problems) {
    Reader reader{file, problems};
    EconomyAmounts amounts;
    if (!root.is_object()) {
        reader.Problem("(root)", "expected an object");
        return amounts;
    }
    // Only a label for messages: the fields are read from the root itself, yet a problem with
    // winMult is reported under economy.winMult.
    const std::string path = "economy";
    amounts.winSoftReward = reader.Int(root, "winSoftReward", path, amounts.winSoftReward);
    amounts.addCurrencyAmount = reader.Int(root, "addCurrencyAmount", path, amounts.addCurrencyAmount);
    amounts.winMult = reader.Int(root, "winMult", path, amounts.winMult);
    amounts.ratingWinAmount = reader.Int(root, "ratingWinAmount", path, amounts.ratingWinAmount);
    amounts.ratingLoseAmount = reader.Int(root, "ratingLoseAmount", path, amounts.ratingLoseAmount);
    // Float is called without bounds here, so the share is range-checked below. A value of 1.5 is
    // reported and 0.2 stays, while exactly 0 and exactly 1 are accepted.
    const float percent = reader.Float(root, "percentToEarnWithAds", path, amounts.percentToEarnWithAds);
    if (percent < 0 || percent > 1)
        reader.Problem(path + ".percentToEarnWithAds",
                       fmt::format("{} is outside 0..1; using {}", percent, amounts.percentToEarnWithAds));
    else
        amounts.percentToEarnWithAds = percent;
    return amounts;
}

}  // namespace Tessel::Currency
