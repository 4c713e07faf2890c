/*
 * Turns one JSON record into a bot preset without rejecting it outright. FromJson starts from the
 * default values and passes each field to a reader together with its permitted range. Absent
 * fields keep their defaults, while wrong ones add a line to the caller's problem list and fall
 * back to the default or the nearest permitted value. The caller therefore gets a preset in every
 * such case and must look at the list to learn whether the record was sound.
 */
#include "bots/v3/BotPresetV3.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/ContentReader.h"

namespace Tessel::Bot::V3 {

namespace {

// Reads `key` into `value` when present. A value of the wrong kind is reported and
// the default kept; a number outside the field's range is reported (so the
// validator refuses it) and brought into the range, so that a game started with it
// still plays sensibly.
class FieldReader {
public:
    // Keeps a reference to the record, which must outlive the reader.
    FieldReader(const nlohmann::json& record, const std::string& file, std::vector<std::string>& problems)
        : _record(record), _content(file, problems) {}

    void Float(const char* key, float& value, float min, float max) {
        const std::optional<float> read = _content.Float(_record, key, key, "not a number");
        if (read) value = Clamped(key, *read, min, max);
    }

    void Int(const char* key, int& value, int min, int max) {
        const std::optional<int> read = _content.Int(_record, key, key, "not an integer");
        if (read) value = Clamped(key, *read, min, max);
    }

    void Bool(const char* key, bool& value) {
        // A missing or unusable value falls back to the one already in the field.
        value = _content.Bool(_record, key, key, "not true or false").value_or(value);
    }

    void Window(const char* key, glm::ivec2& value) {
        // Looked up first because indexing a const JSON object needs the key to exist.
        if (!_record.contains(key)) return;
        const nlohmann::json& field = _record[key];
        if (!field.is_array() || field.size() != 2 || !field[0].is_number_integer() || !field[1].is_number_integer())
            return Report(key, "not a pair of integers [from, to]");
        const glm::ivec2 read{field[0].get<int>(), field[1].get<int>()};
        if (read.x < 0 || read.y < read.x || read.y > MAX_RANK)
            Report(key, fmt::format("[{}, {}] needs 0 <= from <= to <= {}; using the nearest such window", read.x,
                                    read.y, MAX_RANK));
        // `from` is settled first because it is the lower bound for `to`, which keeps the window
        // from being empty or reversed. [5, 3] becomes [5, 5], and [-2, 150] becomes [0, 100].
        const int from = std::clamp(read.x, 0, MAX_RANK);
        value = {from, std::clamp(read.y, from, MAX_RANK)};
    }

    void Scoring(const char* key, BotPresetV3::Scoring& value) {
        if (!_record.contains(key)) return;
        const nlohmann::json& field = _record[key];
        // Comparing JSON with a string is simply false for a number, list or other kind, so no
        // type check is needed and such values end in the report.
        if (field == "Gain")
            value = BotPresetV3::Scoring::Gain;
        else if (field == "Balance")
            value = BotPresetV3::Scoring::Balance;
        else
            Report(key, fmt::format("{} is not \"Gain\" or \"Balance\"", field.dump()));
    }

    // [from, to] seconds, both within [0, max].
    void Span(const char* key, glm::vec2& value, float max) {
        if (!_record.contains(key)) return;
        const nlohmann::json& field = _record[key];
        if (!field.is_array() || field.size() != 2 || !field[0].is_number() || !field[1].is_number())
            return Report(key, "not a pair of numbers [from, to]");
        const glm::vec2 read{field[0].get<float>(), field[1].get<float>()};
        // Written as a negated whole so that NaN, which fails every comparison, is reported as
        // well.
        if (!(read.x >= 0 && read.y >= read.x && read.y <= max))
            Report(key, fmt::format("[{}, {}] needs 0 <= from <= to <= {}; using the nearest such span", read.x,
                                    read.y, max));
        // std::clamp would pass NaN through, so a `from` that is not finite becomes 0 and such a
        // `to` becomes `from`. With a maximum of 10, [8, 12] becomes [8, 10].
        const float from = std::clamp(std::isfinite(read.x) ? read.x : 0.0f, 0.0f, max);
        value = {from, std::clamp(std::isfinite(read.y) ? read.y : from, from, max)};
    }

    void Report(const char* key, const std::string& problem) { _content.Problem(key, problem); }

private:
    static constexpr int MAX_RANK = 100;

    // Shared by the integer and float readers. A maxBuildingsMove of 7, for example, is reported
    // and becomes 5. Both bounds are themselves permitted.
    template <class T>
    T Clamped(const char* key, T read, T min, T max) {
        if (read >= min && read <= max) return read;
        const T clamped = std::clamp(read, min, max);
        Report(key, fmt::format("{} is out of range (must be from {} to {}); using {}", read, min, max, clamped));
        return clamped;
    }

    const nlohmann::json& _record;
    Platform::ContentReader _content;
};

}  // namespace

BotPresetV3 BotPresetV3::FromJson(const nlohmann::json& record, const std::string& file,
                                  std::vector<std::string>& problems) {
    BotPresetV3 preset;
    // Returns before any lookup, since the reads below expect an object; the caller gets the plain
    // defaults and one problem.
    if (!record.is_object()) {
        problems.push_back(fmt::format("{}: preset: not an object", file));
        return preset;
    }
    FieldReader read(record, file, problems);
    if (record.contains("name") && record["name"].is_string())
        preset.SetName(record["name"].get<std::string>());
    else
        read.Report("name", "missing or not a string");
    // The ranges keep a decision affordable and finite: the horizon and step bound
    // the steps of a prediction, the move size the number of candidates.
    read.Float("waitTimeBetweenDecisions", preset._waitTimeBetweenDecisions, 0, 60);
    read.Float("traceDuration", preset._traceDuration, 0, 20);
    // The lower bound stays above zero because a step of 0 would never cover the horizon. At the
    // extremes, 20 seconds in steps of 0.05 make 400 steps.
    read.Float("stepDuration", preset._stepDuration, 0.05f, 5);
    // These three weights may be negative; the factors further down start at 0.
    read.Float("forcesBalanceFactor", preset._forcesBalanceFactor, -100, 100);
    read.Float("buildingsBalanceFactor", preset._buildingsBalanceFactor, -100, 100);
    read.Float("spawnBalanceFactor", preset._spawnBalanceFactor, -100, 100);
    read.Int("fightersInSegment", preset._fightersInSegment, 1, 100);
    read.Bool("isConsiderGroupToGroupIntersection", preset._isConsiderGroupToGroupIntersection);
    read.Window("commandInDecisionOrder", preset._commandInDecisionOrder);
    read.Int("maxBuildingsMove", preset._maxBuildingsMove, 0, 5);
    // One candidate a foreign building, however many sources: the bound keeps its groups few.
    read.Int("endgameMoveSources", preset._endgameMoveSources, 0, 30);
    read.Float("wastedGrowthFactor", preset._wastedGrowthFactor, 0, 10);
    read.Float("targetReachedTimeBoost", preset._targetReachedTimeBoost, 0, 10);
    read.Int("alivePlayerBuildingsLimit", preset._alivePlayerBuildingsLimit, -1, 100);
    read.Bool("isForbiddenUpgrade", preset._isForbiddenUpgrade);
    read.Scoring("scoring", preset._scoring);
    read.Float("opponentsFactor", preset._opponentsFactor, 0, 10);
    read.Float("replyFactor", preset._replyFactor, 0, 10);
    read.Int("ordersPerDecision", preset._ordersPerDecision, 1, 3);
    // Both ends are held within 0 to 10 seconds, with the second never before the first.
    read.Span("decisionPause", preset._decisionPause, 10);
    read.Float("reactionDelay", preset._reactionDelay, 0, 10);
    return preset;
}

}  // namespace Tessel::Bot::V3
