#include "bots/v3/BotPresetV3.h"

#include <fmt/format.h>

#include "platform/ContentReader.h"

namespace Tessel::Bot::V3 {

namespace {

// Reads `key` into `value` when present and valid; else reports and keeps the default.
class FieldReader {
public:
    FieldReader(const nlohmann::json& record, const std::string& file, std::vector<std::string>& problems)
        : _record(record), _content(file, problems) {}

    void Float(const char* key, float& value, float min, bool minExclusive = false) {
        const auto outOfRange = [min, minExclusive](const nlohmann::json& read) {
            return fmt::format("{} is out of range (must be {} {})", read.get<float>(),
                               minExclusive ? ">" : ">=", min);
        };
        value = _content.Float(_record, key, key, "not a number", {min, FLT_MAX, minExclusive}, outOfRange)
                    .value_or(value);
    }

    void Int(const char* key, int& value, int min) {
        const auto outOfRange = [](const nlohmann::json& read) {
            return fmt::format("{} is out of range", read.dump());
        };
        value =
            _content.Int(_record, key, key, "not an integer", {min, 1'000'000}, outOfRange).value_or(value);
    }

    void Bool(const char* key, bool& value) {
        value = _content.Bool(_record, key, key, "not true or false").value_or(value);
    }

    void Window(const char* key, glm::ivec2& value) {
        if (!_record.contains(key)) return;
        const nlohmann::json& field = _record[key];
        if (!field.is_array() || field.size() != 2 || !field[0].is_number_integer() || !field[1].is_number_integer())
            return Report(key, "not a pair of integers [from, to]");
        const glm::ivec2 read{field[0].get<int>(), field[1].get<int>()};
        if (read.x < 0 || read.y < read.x) return Report(key, "needs 0 <= from <= to");
        value = read;
    }

    void Report(const char* key, const std::string& problem) { _content.Problem(key, problem); }

private:
    const nlohmann::json& _record;
    Platform::ContentReader _content;
};

}  // namespace

BotPresetV3 BotPresetV3::FromJson(const nlohmann::json& record, const std::string& file,
                                  std::vector<std::string>& problems) {
    BotPresetV3 preset;
    if (!record.is_object()) {
        problems.push_back(fmt::format("{}: preset: not an object", file));
        return preset;
    }
    FieldReader read(record, file, problems);
    if (record.contains("name") && record["name"].is_string())
        preset.SetName(record["name"].get<std::string>());
    else
        read.Report("name", "missing or not a string");
    read.Float("waitTimeBetweenDecisions", preset._waitTimeBetweenDecisions, 0);
    read.Float("traceDuration", preset._traceDuration, 0);
    // A zero step would never finish a prediction.
    read.Float("stepDuration", preset._stepDuration, 0, true);
    read.Float("forcesBalanceFactor", preset._forcesBalanceFactor, -1000);
    read.Float("buildingsBalanceFactor", preset._buildingsBalanceFactor, -1000);
    read.Float("spawnBalanceFactor", preset._spawnBalanceFactor, -1000);
    read.Int("fightersInSegment", preset._fightersInSegment, 1);
    read.Bool("isConsiderGroupToGroupIntersection", preset._isConsiderGroupToGroupIntersection);
    read.Window("commandInDecisionOrder", preset._commandInDecisionOrder);
    read.Int("maxBuildingsMove", preset._maxBuildingsMove, 0);
    read.Float("targetReachedTimeBoost", preset._targetReachedTimeBoost, 0);
    read.Int("alivePlayerBuildingsLimit", preset._alivePlayerBuildingsLimit, -1);
    read.Bool("isForbiddenUpgrade", preset._isForbiddenUpgrade);
    return preset;
}

}  // namespace Tessel::Bot::V3
