// Content files: any bytes as any content file, through the parser and every
// reader the game and the validator use. None may crash, throw, or write a log
// line longer than a line; a level the reader calls usable keeps its numbers in range.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "battlefield/DeathEffectSettings.h"
#include "bots/PresetCatalogue.h"
#include "flow/LevelContent.h"
#include "flow/LevelList.h"
#include "platform/JsonText.h"
#include "progression/MetaConfig.h"
#include "progression/RewardRule.h"
#include "progression/currency/CurrencyContent.h"
#include "services/ads/AdvertisementSettings.h"
#include "services/rate/RateSettings.h"
#include "services/settings/StoreSettings.h"
#include "skins/SkinCatalogueAsset.h"
#include "ui/toolkit/UIScreenFlow.h"

namespace {

// An unusable level passes unchecked, because the reader has already refused it. For a usable one
// each comparison is written as "inside the range", so a NaN makes it false and stops the run
// instead of slipping through.
void CheckLevel(const LevelParseResult& parsed) {
    if (!parsed.Usable()) return;
    using Limits = LevelLimits;
    // The bound applies to each axis on its own, so the allowed area is a square centred on the
    // origin, edges included.
    const auto inWorld = [](glm::vec2 p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= Limits::WORLD &&
               std::fabs(p.y) <= Limits::WORLD;
    };
    const LevelRecord& level = parsed.level;
    Fuzz::Check(level.field.x >= Limits::FIELD_MIN && level.field.x <= Limits::FIELD_MAX &&
                    level.field.y >= Limits::FIELD_MIN && level.field.y <= Limits::FIELD_MAX,
                "field size out of range");
    // A usable level has at least one stage, so an empty list fails here just as one that is too
    // long does.
    Fuzz::Check(!level.stages.empty() && level.stages.size() <= static_cast<size_t>(Limits::STAGES_MAX), "stages");
    for (const StageRecord& stage : level.stages) {
        Fuzz::Check(inWorld(stage.origin), "stage origin out of the world");
        for (const BuildingRecord& building : stage.buildings) {
            Fuzz::Check(inWorld(building.position), "building position out of the world");
            Fuzz::Check(building.scale >= Limits::SCALE_MIN && building.scale <= Limits::SCALE_MAX, "scale");
            Fuzz::Check(building.level >= 1 && building.level <= 3, "level");
            // The cap is optional and passes when unset; when present it is at least 1.
            Fuzz::Check(!building.cap || (*building.cap >= 1 && *building.cap <= Limits::UNITS_MAX), "cap");
            // Also optional, but unlike the cap it may be 0: a building can start empty.
            Fuzz::Check(!building.startPopulation ||
                            (*building.startPopulation >= 0 && *building.startPopulation <= Limits::UNITS_MAX),
                        "start population");
            Fuzz::Check(building.radius >= Limits::RADIUS_MIN && building.radius <= Limits::RADIUS_MAX, "radius");
            Fuzz::Check(building.fireRate >= Limits::FIRE_RATE_MIN && building.fireRate <= Limits::FIRE_RATE_MAX,
                        "fire rate");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // From here on a log line that is too long aborts inside the reader that wrote it, so the
    // stack shows which one it was.
    Fuzz::Setup();
    return 0;
}

// Each input goes through the JSON parser once, and the resulting tree is handed to every reader
// in turn, whichever file it resembles. Most results are dropped: for those readers the test is
// that the call returns and that its problem lines stay short.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const std::optional<nlohmann::json> parsed =
        Platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), problem);
    // Bytes that are not JSON end the run here, but the parser still owes a reason: not empty and
    // at most 300 bytes.
    if (!parsed) {
        Fuzz::Check(!problem.empty() && problem.size() <= 300, "parse problem: " + problem.substr(0, 200));
        return 0;
    }
    const nlohmann::json& root = *parsed;
    std::vector<std::string> problems;
    // The one reader whose result is inspected, since a usable level promises numbers in range.
    CheckLevel(ParseLevelContent(root, "levels/fuzz.json"));
    ParseLevelList(root, "levels/list.json", problems);
    SkinCatalogueAsset::FromJson(root, "skins/catalogue.json", problems);
    ParseMetaConfig(root, "balance/meta.json", problems);
    Tessel::Currency::ParseCurrencies(root, "economy/currencies.json", problems);
    Tessel::Currency::ParseEconomy(root, "economy/economy.json", problems);
    // This reader takes two documents, presets and ladder; the same tree stands in for both.
    Tessel::Bot::PresetCatalogue::FromJson(root, "bots/presets.json", root, "bots/ladder.json", problems);
    Tessel::Advertisement::AdvertisementSettings::FromJson(root, "services/ads.json", problems);
    Tessel::Rate::RateSettings::FromJson(root, "services/rate.json", problems);
    StoreSettings::FromJson(root, "services/store.json", problems);
    RewardRule::FromJson(root, "progression/rewards.json", problems);
    DeathEffectSettings::FromJson(root, "effects/fighter_death.json", problems);
    UIScreenFlow::CheckGraph(root, problem);
    // The log sink does not see these lines, as the readers return them in the vector, so the same
    // limit is applied here: up to 1024 bytes and no newline.
    for (const std::string& line : problems)
        Fuzz::Check(line.size() <= Fuzz::MAX_LOG_LINE && line.find('\n') == std::string::npos,
                    "a problem longer than a line: " + line.substr(0, 200));
    // The quoted text is dropped; the call is here to run the quoting on any tree the parser
    // accepts.
    Platform::QuoteJson(root);
    return 0;
}
