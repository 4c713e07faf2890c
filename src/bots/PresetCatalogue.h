#pragma once
// The authored bot tunings and the difficulty ladder built from them
// (content/bots/presets.json and content/bots/ladder.json). The catalogue owns the
// presets; everyone else holds plain pointers that live as long as it does.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bots/v3/BotPresetV3.h"

namespace Platform {
class AssetCatalogue;
}

namespace Tessel::Bot {

class PresetCatalogue {
public:
    static constexpr const char* PRESETS_REFERENCE = "bots/presets.json";
    static constexpr const char* LADDER_REFERENCE = "bots/ladder.json";

    struct PresetWeight {
        const BasePreset* Preset = nullptr;
        float Weight = 0;  // relative chance
    };

    // One difficulty level.
    struct Presets {
        int WinsToLevelUp = 1;
        int LosesToLevelDown = 1;
        std::vector<PresetWeight> Preset;
        // Upgrade levels the computer sides play above what the level number gives them.
        int BotUpgradeLead = 0;
        // Computer sides that decide; the others hold their buildings...
        int ActiveOpponents = 7;
        // ...until this many seconds of battle have passed (0: for the whole battle),
        // so a battle the active sides cannot finish still ends.
        int HeldSidesJoinAfter = 0;
    };

    // Never throws. Each problem is "<file>: <field>: <problem>"; a bad entry is
    // skipped, and a ladder left empty gets one level of a default preset so bots
    // still play.
    static std::unique_ptr<PresetCatalogue> FromJson(const nlohmann::json& presets, const std::string& presetsFile,
                                                     const nlohmann::json& ladder, const std::string& ladderFile,
                                                     std::vector<std::string>& problems);
    // Reads both files through the catalogue; load failures become problems too.
    static std::unique_ptr<PresetCatalogue> Load(Platform::AssetCatalogue& assets, std::vector<std::string>& problems);

    const std::vector<std::unique_ptr<V3::BotPresetV3>>& All() const { return _presets; }
    const BasePreset* Find(const std::string& name) const;

    const std::vector<Presets>& Ladder() const { return _ladder; }
    const BasePreset* StartBot() const { return _startBot; }
    bool IsDebugEnabled() const { return _isDebugEnabled; }
    const BasePreset* DebugPreset() const { return _debugPreset; }
    int LowLevelPresetEveryFights() const { return _lowLevelPresetEveryFights; }

    // Authoring and tests: the catalogue takes the preset and hands back its address.
    const V3::BotPresetV3* Add(V3::BotPresetV3 preset);
    void SetLadder(std::vector<Presets> ladder) { _ladder = std::move(ladder); }
    void SetStartBot(const BasePreset* preset) { _startBot = preset; }
    void SetDebug(bool enabled, const BasePreset* preset) {
        _isDebugEnabled = enabled;
        _debugPreset = preset;
    }
    void SetLowLevelPresetEveryFights(int period) { _lowLevelPresetEveryFights = period; }

private:
    void ReadPresets(const nlohmann::json& root, const std::string& file, std::vector<std::string>& problems);
    void ReadLadder(const nlohmann::json& root, const std::string& file, std::vector<std::string>& problems);
    const BasePreset* ReadPresetName(const nlohmann::json& record, const char* key, const std::string& field,
                                     const std::string& file, std::vector<std::string>& problems) const;

    std::vector<std::unique_ptr<V3::BotPresetV3>> _presets;
    std::vector<Presets> _ladder;
    const BasePreset* _startBot = nullptr;
    bool _isDebugEnabled = false;
    const BasePreset* _debugPreset = nullptr;
    int _lowLevelPresetEveryFights = 3;
};

}  // namespace Tessel::Bot
