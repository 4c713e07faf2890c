/*
 * Turns the JSON level list into settings, collecting problems instead of stopping at the first.
 * ParseLevelList reads the levels one by one through ReadLevel, then the repeating rules, and last
 * the debug switch with its level. Each setting starts from its default in LevelListSettings and
 * is replaced only when the reader returns a value. Only a root that is not an object ends the
 * parse early, with all defaults and no levels.
 */
#include "flow/LevelList.h"

#include <fmt/format.h>

#include "platform/ContentReader.h"

namespace {

struct ListReader : Platform::ContentReader {
    using ContentReader::ContentReader;

    // The reference is required and must not be empty, while a missing id falls back to "empty".
    // `out` is assigned only on success, so a refused entry leaves the caller's level untouched.
    bool ReadLevel(const nlohmann::json& entry, const std::string& path, Level& out) {
        if (!entry.is_object()) {
            Problem(path, "expected an object with id and levelObjectRef");
            return false;
        }
        // The order matters: indexing a const JSON object by an absent key is undefined, so
        // contains() has to be tested first.
        if (!entry.contains("levelObjectRef") || !entry["levelObjectRef"].is_string() ||
            entry["levelObjectRef"].get<std::string>().empty()) {
            Problem(path + ".levelObjectRef", "expected the level object's reference as text");
            return false;
        }
        std::string id =
            String(entry, "id", path + ".id", "expected text; using \"empty\"").value_or("empty");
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
        // Refused entries close up the list: if the second of three is bad, the problem names
        // levels[1], yet the third entry ends up at index 1 of settings.levels.
        for (size_t i = 0; i < levels.size(); ++i) {
            Level level;
            if (reader.ReadLevel(levels[i], fmt::format("levels[{}]", i), level))
                settings.levels.push_back(std::move(level));
        }
        // An empty list is only reported; the settings below are still read.
        if (settings.levels.empty()) reader.Problem("levels", "the list holds no usable level");
    }

    settings.levelRepeating =
        reader
            .Choice<LevelRepeatingType>(root, "levelRepeating", "levelRepeating",
                                        {{"Restart", LevelRepeatingType::Restart},
                                         {"Last", LevelRepeatingType::Last},
                                         {"Random", LevelRepeatingType::Random}},
                                        "expected Restart, Last or Random; using Restart")
            .value_or(settings.levelRepeating);
    settings.levelNumRepeating =
        reader
            .Choice<LevelNumRepeatingType>(
                root, "levelNumRepeating", "levelNumRepeating",
                {{"Restart", LevelNumRepeatingType::Restart}, {"Count", LevelNumRepeatingType::Count}},
                "expected Restart or Count; using Count")
            .value_or(settings.levelNumRepeating);
    // The message is built before the value is replaced, so it names the default, 10.
    settings.repeatLast =
        reader
            .Int(root, "repeatLast", "repeatLast",
                 fmt::format("expected a whole number of at least 1; using {}", settings.repeatLast),
                 {1, 100000})
            .value_or(settings.repeatLast);
    // Read before debugLevel, because the checks below need to know whether debug mode was asked
    // for.
    settings.isDebugEnabled =
        reader.Bool(root, "isDebugEnabled", "isDebugEnabled", "expected true or false; using false")
            .value_or(settings.isDebugEnabled);
    if (root.contains("debugLevel")) {
        Level debugLevel;
        // A bad debugLevel is reported by ReadLevel even with debug mode off; with it on, the mode
        // is switched off too, so an enabled debug mode comes with a level that has a reference.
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
