/*
 * Builds the presets and the difficulty ladder from two JSON documents. The presets are read
 * first, because the ladder names them and each name is looked up among those already stored.
 * Faults in the content become text in the caller's problem list while reading goes on with the
 * next entry. At the end FromJson fills the gaps, so a catalogue it returns has at least one
 * ladder level, a start preset and a debug preset.
 */
#include "bots/PresetCatalogue.h"

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"
#include "platform/ContentReader.h"

namespace Tessel::Bot {

namespace {

// When the reader yields nothing, the value keeps what the caller put there, which for a fresh
// level is the struct's default.
void ReadPositiveInt(Platform::ContentReader& reader, const nlohmann::json& record, const char* key,
                     int& value, const std::string& field) {
    value = reader
                .Int(record, key, fmt::format("{}.{}", field, key), "must be an integer of at least 1",
                     {1, 1'000'000})
                .value_or(value);
}

}  // namespace

// Each preset has its own allocation, so the returned address stays good while the list grows; the
// ladder's pointers depend on that. Names are not compared here, and Find returns the first match.
const V3::BotPresetV3* PresetCatalogue::Add(V3::BotPresetV3 preset) {
    _presets.push_back(std::make_unique<V3::BotPresetV3>(std::move(preset)));
    return _presets.back().get();
}

const BasePreset* PresetCatalogue::Find(const std::string& name) const {
    for (const auto& preset : _presets)
        if (preset->Name() == name) return preset.get();
    return nullptr;
}

// An absent key gives null without a problem, since startBot and debugPreset may be left out; a
// caller that requires the key reports its absence itself. A value that is not a string and an
// unknown name are reported here.
const BasePreset* PresetCatalogue::ReadPresetName(const nlohmann::json& record, const char* key,
                                                  const std::string& field, const std::string& file,
                                                  std::vector<std::string>& problems) const {
    if (!record.contains(key)) return nullptr;
    if (!record[key].is_string()) {
        problems.push_back(fmt::format("{}: {}: not a preset name", file, field));
        return nullptr;
    }
    const std::string name = record[key].get<std::string>();
    const BasePreset* preset = Find(name);
    if (!preset) problems.push_back(fmt::format("{}: {}: unknown preset \"{}\"", file, field, name));
    return preset;
}

void PresetCatalogue::ReadPresets(const nlohmann::json& root, const std::string& file,
                                  std::vector<std::string>& problems) {
    if (!root.is_object() || !root.contains("presets") || !root["presets"].is_array()) {
        problems.push_back(fmt::format("{}: presets: missing or not a list", file));
        return;
    }
    const nlohmann::json& list = root["presets"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string entry = fmt::format("{}: presets[{}]", file, i);
        V3::BotPresetV3 preset = V3::BotPresetV3::FromJson(list[i], entry, problems);
        // The ladder refers to presets by name, so one without a name could not be looked up.
        if (preset.Name().empty()) continue;
        if (Find(preset.Name())) {
            problems.push_back(fmt::format("{}: name: duplicate preset \"{}\"", entry, preset.Name()));
            continue;
        }
        Add(std::move(preset));
    }
}

void PresetCatalogue::ReadLadder(const nlohmann::json& root, const std::string& file,
                                 std::vector<std::string>& problems) {
    Platform::ContentReader reader(file, problems);
    if (!root.is_object()) {
        reader.Problem("ladder", "not an object");
        return;
    }
    _startBot = ReadPresetName(root, "startBot", "startBot", file, problems);
    _debugPreset = ReadPresetName(root, "debugPreset", "debugPreset", file, problems);
    _isDebugEnabled =
        reader.Bool(root, "isDebugEnabled", "isDebugEnabled", "not true or false").value_or(_isDebugEnabled);
    // The range starts at -1 because that value turns the easier fights off; 0 is valid too and
    // means they do not repeat.
    _lowLevelPresetEveryFights = reader
                                     .Int(root, "lowLevelPresetEveryFights", "lowLevelPresetEveryFights",
                                          "must be an integer of at least -1", {-1, 1'000'000})
                                     .value_or(_lowLevelPresetEveryFights);
    if (!root.contains("levels") || !root["levels"].is_array()) {
        reader.Problem("levels", "missing or not a list");
        return;
    }
    const nlohmann::json& levels = root["levels"];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string field = fmt::format("levels[{}]", i);
        const nlohmann::json& record = levels[i];
        if (!record.is_object()) {
            reader.Problem(field, "not an object");
            continue;
        }
        // A level that lists only its presets keeps the defaults: 1 win to rise, 1 loss to fall,
        // no upgrade lead, and up to 7 sides that decide.
        Presets level;
        ReadPositiveInt(reader, record, "winsToLevelUp", level.WinsToLevelUp, field);
        ReadPositiveInt(reader, record, "losesToLevelDown", level.LosesToLevelDown, field);
        level.BotUpgradeLead = reader
                                   .Int(record, "botUpgradeLead", field + ".botUpgradeLead",
                                        "must be a whole number from -5 to 5", {-5, 5})
                                   .value_or(level.BotUpgradeLead);
        level.ActiveOpponents = reader
                                    .Int(record, "activeOpponents", field + ".activeOpponents",
                                         "must be a whole number from 1 to 7", {1, 7})
                                    .value_or(level.ActiveOpponents);
        level.HeldSidesJoinAfter = reader
                                       .Int(record, "heldSidesJoinAfter", field + ".heldSidesJoinAfter",
                                            "must be a whole number of seconds from 0 to 3600", {0, 3600})
                                       .value_or(level.HeldSidesJoinAfter);
        if (record.contains("presets") && record["presets"].is_array()) {
            const nlohmann::json& weights = record["presets"];
            for (std::size_t j = 0; j < weights.size(); ++j) {
                const std::string weightField = fmt::format("{}.presets[{}]", field, j);
                if (!weights[j].is_object()) {
                    reader.Problem(weightField, "not an object");
                    continue;
                }
                const BasePreset* preset =
                    ReadPresetName(weights[j], "preset", weightField + ".preset", file, problems);
                if (!preset) {
                    // The lookup has already reported a bad name but is silent on an absent key,
                    // so only that case is added here and no entry is reported twice.
                    if (!weights[j].contains("preset")) reader.Problem(weightField + ".preset", "missing");
                    continue;
                }
                // Used when the entry names no weight, so a list without weights gives its presets
                // equal chances.
                float weight = 1;
                if (Platform::ContentReader::Find(weights[j], "weight")) {
                    // A bad weight drops the entry rather than playing it at an invented weight.
                    const std::optional<float> read =
                        reader.Float(weights[j], "weight", weightField + ".weight",
                                     "must be a number of at least 0", {0, FLT_MAX});
                    if (!read) continue;
                    weight = *read;
                }
                level.Preset.push_back({preset, weight});
            }
        }
        // A level without a preset would leave SelectRandom nothing to pick and break the front()
        // calls in FromJson. Skipping it moves the later ones down: if levels[1] is dropped,
        // levels[2] becomes ladder level 1.
        if (level.Preset.empty()) {
            reader.Problem(field + ".presets", "no usable preset; level skipped");
            continue;
        }
        _ladder.push_back(std::move(level));
    }
}

std::unique_ptr<PresetCatalogue> PresetCatalogue::FromJson(const nlohmann::json& presets,
                                                           const std::string& presetsFile,
                                                           const nlohmann::json& ladder,
                                                           const std::string& ladderFile,
                                                           std::vector<std::string>& problems) {
    auto catalogue = std::make_unique<PresetCatalogue>();
    catalogue->ReadPresets(presets, presetsFile, problems);
    catalogue->ReadLadder(ladder, ladderFile, problems);
    // Also reached when every level was skipped. The substitute level plays the first preset read,
    // or a new one named Default if there is none. With a single level the bots can neither rise
    // nor fall.
    if (catalogue->_ladder.empty()) {
        const BasePreset* fallback = catalogue->_presets.empty() ? catalogue->Add(V3::BotPresetV3("Default"))
                                                                 : catalogue->_presets.front().get();
        catalogue->_ladder.push_back({1, 1, {{fallback, 1}}});
    }
    // Has to follow the ladder fallback, because both front() calls need a level with a preset.
    // The debug preset falls back on this one and so comes after it.
    if (!catalogue->_startBot) catalogue->_startBot = catalogue->_ladder.front().Preset.front().Preset;
    if (!catalogue->_debugPreset) catalogue->_debugPreset = catalogue->_startBot;
    return catalogue;
}

std::unique_ptr<PresetCatalogue> PresetCatalogue::Load(Platform::AssetCatalogue& assets,
                                                       std::vector<std::string>& problems) {
    std::string error;
    const Platform::AssetCatalogue::Object presets = assets.Load(PRESETS_REFERENCE, error);
    if (!presets) problems.push_back(error);
    // Both loads share this text, so a first failure is cleared before the second load.
    error.clear();
    const Platform::AssetCatalogue::Object ladder = assets.Load(LADDER_REFERENCE, error);
    if (!ladder) problems.push_back(error);
    // A document that failed to load is replaced by an empty object, and FromJson applies its
    // fallbacks as usual. The problems then also name the list that is missing. With both
    // documents gone, the ladder is one level that plays Default.
    static const nlohmann::json EMPTY = nlohmann::json::object();
    return FromJson(presets ? *presets : EMPTY, PRESETS_REFERENCE, ladder ? *ladder : EMPTY, LADDER_REFERENCE,
                    problems);
}

}  // namespace Tessel::Bot
