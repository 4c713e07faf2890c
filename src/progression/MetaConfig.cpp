/*
 * Supplies the balance curves and evaluates them by level. A curve is a start value plus steps in
 * ascending level order, read in one of two ways: the integral adds up gains per level, the stairs
 * pick the value of the step in force. ParseMetaConfig begins with the built-in curves and lets
 * CurveReader replace each one only when its authored form is usable as a whole. Whatever is
 * refused keeps its built-in value and adds a line to the problems list.
 */
#include "progression/MetaConfig.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/ContentReader.h"

namespace {

using Balance = MetaConfig::Balance;

Balance Curve(float start, std::vector<MetaConfig::GainBalance> steps) {
    Balance balance;
    balance.Start = start;
    balance.GainBalance = std::move(steps);
    return balance;
}

}  // namespace

// Each pair is {level, value}. These curves are also the fallback for the parser, and nothing
// checks their order here, so keep the levels ascending by hand.
MetaConfig::MetaConfig()
    : _levelFinishReward(Curve(20, {{1, 5}, {10, 8}, {30, 12}})),
      _startPopulation(Curve(10, {{1, 1}, {20, 0.5f}})),
      _generationSpeed(Curve(1, {{1, 0.05f}, {20, 0.025f}})),
      _offlineEarning(Curve(30, {{1, 10}})),
      _boostersCost(Curve(50, {{1, 25}, {10, 50}, {20, 100}})),
      _neutralRate(Curve(0, {{1, 0}})),
      _neutralStart(Curve(5, {{1, 5}, {5, 8}, {15, 12}, {30, 18}})),
      _neutralCap(Curve(20, {{1, 20}, {15, 30}, {30, 40}})),
      _commonCap(Curve(50, {{1, 50}, {10, 60}, {20, 80}, {40, 100}})) {}

// Each step's value is the gain per level from that step until the next. For the built-in finish
// reward at level 12: 20 to start, 9 levels at 5 up to level 10, then 2 levels at 8, which makes
// 20 + 45 + 16 = 81.
float MetaConfig::GetBalanceValueByLevelIntegral(int level, const Balance& balance) {
    const auto& steps = balance.GainBalance;
    float value = balance.Start;
    // Counting from 1 means level 1 has earned no gain yet and gives exactly Start.
    int previous = 1;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (level < steps[i].Level) break;
        const int next = i + 1 < steps.size() ? steps[i + 1].Level : INT_MAX;
        // 64-bit difference: with the open-ended last step `next` is INT_MAX.
        const long long levels = static_cast<long long>(std::min(next, level)) - previous;
        value += steps[i].Value * static_cast<float>(levels);
        previous = next;
    }
    return value;
}

// The step's value replaces the earlier one instead of adding to it. With the built-in common cap,
// levels 1 to 9 give 50, level 10 gives 60, and level 40 and above give 100.
float MetaConfig::GetBalanceValueByLevelStairs(int level, const Balance& balance) {
    const auto& steps = balance.GainBalance;
    // A stairs curve needs a step; the parser refuses one without, so this only
    // guards hand-built curves.
    if (steps.empty()) return balance.Start;
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (i == 0 && level < steps[0].Level) return balance.Start;
        if (steps[i].Level <= level && level < steps[i + 1].Level) return steps[i].Value;
    }
    // Reached from the last step's level onwards, and at any level by a curve with a single step.
    return steps.back().Value;
}

// Level 1 is fixed and draws no random number. Other levels round the scaled level up and then
// shift it by a random whole offset, so two calls for the same level can differ. With a factor of
// 0.5, level 5 has the base ceil(2.5) = 3.
float MetaConfig::GetBotUpgradeLevelsCap(int level) {
    if (level == 1) return 1;
    const float base = std::ceil(_botUpgrade * static_cast<float>(level));
    return base + static_cast<float>(_random.Range(-_botRandomOffset, _botRandomOffset));
}

namespace {

// A balance number (a start, a gain, a price) beyond a million, or a step past
// ten million levels, is no balance the game can play.
constexpr Platform::ContentReader::Bounds<float> VALUE_RANGE{-1'000'000.0f, 1'000'000.0f};
// The lower bound matches the level the integral counts from; together with ascending order it
// keeps every span from going negative.
constexpr Platform::ContentReader::Bounds<int> LEVEL_RANGE{1, 10'000'000};

struct CurveReader : Platform::ContentReader {
    using ContentReader::ContentReader;

    // Returns false (and leaves `out` alone) when the curve is not usable.
    bool Read(const nlohmann::json& root, const char* key, bool stairs, Balance& out) {
        if (!root.contains(key)) {
            Problem(key, "missing; using the built-in curve");
            return false;
        }
        const auto& object = root[key];
        if (!object.is_object()) {
            Problem(key, "expected an object with start and gainBalance; using the built-in curve");
            return false;
        }
        // Built apart from `out`, so a bad step late in the array cannot leave a mix of authored
        // and built-in steps.
        Balance curve;
        // A curve without a start is accepted. It keeps the Start of a fresh Balance, not that of
        // the built-in curve it replaces.
        if (Find(object, "start")) {
            const std::optional<float> start =
                Float(object, "start", fmt::format("{}.start", key),
                      fmt::format("expected a number from {}; using the built-in curve", VALUE_RANGE.Text()),
                      VALUE_RANGE);
            if (!start) return false;
            curve.Start = *start;
        }
        if (!object.contains("gainBalance") || !object["gainBalance"].is_array()) {
            Problem(fmt::format("{}.gainBalance", key),
                    "expected an array of steps; using the built-in curve");
            return false;
        }
        const auto& steps = object["gainBalance"];
        for (size_t i = 0; i < steps.size(); ++i) {
            const std::string path = fmt::format("{}.gainBalance[{}]", key, i);
            const auto& step = steps[i];
            if (!step.is_object() || !Find(step, "level") || !Find(step, "value")) {
                Problem(path,
                        "expected {\"level\": whole number, \"value\": number}; using the built-in curve");
                return false;
            }
            const std::optional<int> level =
                Int(step, "level", path + ".level",
                    fmt::format("expected a whole number from {}; using the built-in curve", LEVEL_RANGE.Text()),
                    LEVEL_RANGE);
            const std::optional<float> value =
                Float(step, "value", path + ".value",
                      fmt::format("expected a number from {}; using the built-in curve", VALUE_RANGE.Text()),
                      VALUE_RANGE);
            // Tested only after both reads, so one pass looks at the level and the value even when
            // the first is bad.
            if (!level || !value) return false;
            MetaConfig::GainBalance gain{*level, *value};
            // Equal levels are refused too. Both evaluators scan the steps in order and stop at
            // the first that settles the level, so a step out of order would hide or distort the
            // ones after it.
            if (!curve.GainBalance.empty() && gain.Level <= curve.GainBalance.back().Level) {
                Problem(path + ".level", "steps must be in ascending level order; using the built-in curve");
                return false;
            }
            curve.GainBalance.push_back(gain);
        }
        // An integral curve may have no steps: it then gives Start at every level.
        if (stairs && curve.GainBalance.empty()) {
            Problem(fmt::format("{}.gainBalance", key),
                    "a stairs curve needs at least one step; using the built-in curve");
            return false;
        }
        out = std::move(curve);
        return true;
    }
};

}  // namespace

MetaConfig ParseMetaConfig(const nlohmann::json& root, const std::string& file,
                           std::vector<std::string>& problems) {
    MetaConfig config;
    CurveReader reader{file, problems};
    if (!root.is_object()) {
        reader.Problem("(root)", "expected an object; using the built-in balance");
        return config;
    }
    // The results can be ignored, because a refused curve leaves the built-in one in place and
    // does not affect the others. The flag is true for the curves that need at least one step.
    reader.Read(root, "levelFinishReward", false, config._levelFinishReward);
    reader.Read(root, "startPopulation", false, config._startPopulation);
    reader.Read(root, "generationSpeed", false, config._generationSpeed);
    reader.Read(root, "offlineEarning", false, config._offlineEarning);
    reader.Read(root, "boostersCost", false, config._boostersCost);
    reader.Read(root, "neutralRate", true, config._neutralRate);
    reader.Read(root, "neutralStart", true, config._neutralStart);
    reader.Read(root, "neutralCap", true, config._neutralCap);
    reader.Read(root, "commonCap", true, config._commonCap);

    // The message is formatted from the built-in number before the assignment, so it names the
    // same value that value_or falls back to.
    config._botUpgrade =
        reader
            .Float(root, "botUpgrade", "botUpgrade",
                   fmt::format("expected a number from 0 to 100; using {}", config._botUpgrade), {0, 100})
            .value_or(config._botUpgrade);
    // The lower bound of 0 keeps the range drawn in GetBotUpgradeLevelsCap, from minus the offset
    // to plus the offset, in order.
    config._botRandomOffset =
        reader
            .Int(root, "botRandomOffset", "botRandomOffset",
                 fmt::format("expected a whole number from 0 to 1000; using {}", config._botRandomOffset),
                 {0, 1000})
            .value_or(config._botRandomOffset);
    return config;
}
