#include "bots/PresetCatalogue.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"

namespace Tessel::Bot {

namespace {

bool ReadPositiveInt(const nlohmann::json& record, const char* key, int& value, const std::string& field,
                     std::vector<std::string>& problems, const std::string& file) {
    if (!record.contains(key)) return true;
    const nlohmann::json& read = record[key];
    if (!read.is_number_integer() || read.get<long long>() < 1 || read.get<long long>() > 1'000'000) {
        problems.push_back(fmt::format("{}: {}.{}: must be an integer of at least 1", file, field, key));
        return false;
    }
    value = read.get<int>();
    return true;
}

}  // namespace

const V3::BotPresetV3* PresetCatalogue::Add(V3::BotPresetV3 preset) {
    _presets.push_back(std::make_unique<V3::BotPresetV3>(std::move(preset)));
    return _presets.back().get();
}

const BasePreset* PresetCatalogue::Find(const std::string& name) const {
    for (const auto& preset : _presets)
        if (preset->Name() == name) return preset.get();
    return nullptr;
}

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
    if (!root.is_object()) {
        problems.push_back(fmt::format("{}: ladder: not an object", file));
        return;
    }
    _startBot = ReadPresetName(root, "startBot", "startBot", file, problems);
    _debugPreset = ReadPresetName(root, "debugPreset", "debugPreset", file, problems);
    if (root.contains("isDebugEnabled")) {
        if (root["isDebugEnabled"].is_boolean())
            _isDebugEnabled = root["isDebugEnabled"].get<bool>();
        else
            problems.push_back(fmt::format("{}: isDebugEnabled: not true or false", file));
    }
    if (root.contains("lowLevelPresetEveryFights")) {
        const nlohmann::json& period = root["lowLevelPresetEveryFights"];
        if (period.is_number_integer() && period.get<long long>() >= -1 && period.get<long long>() <= 1'000'000)
            _lowLevelPresetEveryFights = period.get<int>();
        else
            problems.push_back(fmt::format("{}: lowLevelPresetEveryFights: must be an integer of at least -1", file));
    }
    if (!root.contains("levels") || !root["levels"].is_array()) {
        problems.push_back(fmt::format("{}: levels: missing or not a list", file));
        return;
    }
    const nlohmann::json& levels = root["levels"];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string field = fmt::format("levels[{}]", i);
        const nlohmann::json& record = levels[i];
        if (!record.is_object()) {
            problems.push_back(fmt::format("{}: {}: not an object", file, field));
            continue;
        }
        Presets level;
        ReadPositiveInt(record, "winsToLevelUp", level.WinsToLevelUp, field, problems, file);
        ReadPositiveInt(record, "losesToLevelDown", level.LosesToLevelDown, field, problems, file);
        if (record.contains("presets") && record["presets"].is_array()) {
            const nlohmann::json& weights = record["presets"];
            for (std::size_t j = 0; j < weights.size(); ++j) {
                const std::string weightField = fmt::format("{}.presets[{}]", field, j);
                if (!weights[j].is_object()) {
                    problems.push_back(fmt::format("{}: {}: not an object", file, weightField));
                    continue;
                }
                const BasePreset* preset =
                    ReadPresetName(weights[j], "preset", weightField + ".preset", file, problems);
                if (!preset) {
                    if (!weights[j].contains("preset"))
                        problems.push_back(fmt::format("{}: {}.preset: missing", file, weightField));
                    continue;
                }
                float weight = 1;
                if (weights[j].contains("weight")) {
                    const nlohmann::json& w = weights[j]["weight"];
                    if (!w.is_number() || !std::isfinite(w.get<float>()) || w.get<float>() < 0) {
                        problems.push_back(fmt::format("{}: {}.weight: must be a number of at least 0", file, weightField));
                        continue;
                    }
                    weight = w.get<float>();
                }
                level.Preset.push_back({preset, weight});
            }
        }
        if (level.Preset.empty()) {
            problems.push_back(fmt::format("{}: {}.presets: no usable preset; level skipped", file, field));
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
    if (catalogue->_ladder.empty()) {
        const BasePreset* fallback = catalogue->_presets.empty() ? catalogue->Add(V3::BotPresetV3("Default"))
                                                                 : catalogue->_presets.front().get();
        catalogue->_ladder.push_back({1, 1, {{fallback, 1}}});
    }
    if (!catalogue->_startBot) catalogue->_startBot = catalogue->_ladder.front().Preset.front().Preset;
    if (!catalogue->_debugPreset) catalogue->_debugPreset = catalogue->_startBot;
    return catalogue;
}

std::unique_ptr<PresetCatalogue> PresetCatalogue::Load(Platform::AssetCatalogue& assets,
                                                       std::vector<std::string>& problems) {
    std::string error;
    const Platform::AssetCatalogue::Object presets = assets.Load(PRESETS_REFERENCE, error);
    if (!presets) problems.push_back(error);
    error.clear();
    const Platform::AssetCatalogue::Object ladder = assets.Load(LADDER_REFERENCE, error);
    if (!ladder) problems.push_back(error);
    static const nlohmann::json EMPTY = nlohmann::json::object();
    return FromJson(presets ? *presets : EMPTY, PRESETS_REFERENCE, ladder ? *ladder : EMPTY, LADDER_REFERENCE,
                    problems);
}

}  // namespace Tessel::Bot
