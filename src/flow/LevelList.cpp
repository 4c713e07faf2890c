#include "flow/LevelList.h"

#include <fmt/format.h>

namespace {

struct ListReader {
    const std::string& file;
    std::vector<std::string>& problems;

    void Problem(const std::string& field, const std::string& message) {
        problems.push_back(fmt::format("{}: {}: {}", file, field, message));
    }

    bool ReadLevel(const nlohmann::json& entry, const std::string& path, Level& out) {
        if (!entry.is_object()) {
            Problem(path, "expected an object with id and levelObjectRef");
            return false;
        }
        if (!entry.contains("levelObjectRef") || !entry["levelObjectRef"].is_string() ||
            entry["levelObjectRef"].get<std::string>().empty()) {
            Problem(path + ".levelObjectRef", "expected the level object's reference as text");
            return false;
        }
        std::string id = "empty";
        if (entry.contains("id")) {
            if (entry["id"].is_string())
                id = entry["id"].get<std::string>();
            else
                Problem(path + ".id", "expected text; using \"empty\"");
        }
        out = Level(std::move(id), entry["levelObjectRef"].get<std::string>());
        return true;
    }
};

}  // namespace

LevelListSettings ParseLevelList(const nlohmann::json& root, const std::string& file,
                                 std::vector<std::string>& problems) {
    LevelListSettings settings;
    ListReader reader{file, problems};
    if (!root.is_object()) {
        reader.Problem("(root)", "expected an object");
        return settings;
    }
    if (!root.contains("levels") || !root["levels"].is_array()) {
        reader.Problem("levels", "expected an array of levels");
    } else {
        const auto& levels = root["levels"];
        for (size_t i = 0; i < levels.size(); ++i) {
            Level level;
            if (reader.ReadLevel(levels[i], fmt::format("levels[{}]", i), level))
                settings.levels.push_back(std::move(level));
        }
        if (settings.levels.empty()) reader.Problem("levels", "the list holds no usable level");
    }

    if (root.contains("levelRepeating")) {
        const auto& value = root["levelRepeating"];
        const std::string name = value.is_string() ? value.get<std::string>() : "";
        if (name == "Restart")
            settings.levelRepeating = LevelRepeatingType::Restart;
        else if (name == "Last")
            settings.levelRepeating = LevelRepeatingType::Last;
        else if (name == "Random")
            settings.levelRepeating = LevelRepeatingType::Random;
        else
            reader.Problem("levelRepeating", "expected Restart, Last or Random; using Restart");
    }
    if (root.contains("levelNumRepeating")) {
        const auto& value = root["levelNumRepeating"];
        const std::string name = value.is_string() ? value.get<std::string>() : "";
        if (name == "Restart")
            settings.levelNumRepeating = LevelNumRepeatingType::Restart;
        else if (name == "Count")
            settings.levelNumRepeating = LevelNumRepeatingType::Count;
        else
            reader.Problem("levelNumRepeating", "expected Restart or Count; using Count");
    }
    if (root.contains("repeatLast")) {
        const auto& value = root["repeatLast"];
        if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 100000)
            reader.Problem("repeatLast", fmt::format("expected a whole number of at least 1; using {}",
                                                     settings.repeatLast));
        else
            settings.repeatLast = value.get<int>();
    }
    if (root.contains("isDebugEnabled")) {
        if (root["isDebugEnabled"].is_boolean())
            settings.isDebugEnabled = root["isDebugEnabled"].get<bool>();
        else
            reader.Problem("isDebugEnabled", "expected true or false; using false");
    }
    if (root.contains("debugLevel")) {
        Level debugLevel;
        if (reader.ReadLevel(root["debugLevel"], "debugLevel", debugLevel))
            settings.debugLevel = std::move(debugLevel);
        else if (settings.isDebugEnabled) {
            reader.Problem("isDebugEnabled", "no usable debugLevel; debug mode switched off");
            settings.isDebugEnabled = false;
        }
    } else if (settings.isDebugEnabled) {
        reader.Problem("debugLevel", "missing while isDebugEnabled is true; debug mode switched off");
        settings.isDebugEnabled = false;
    }
    return settings;
}
