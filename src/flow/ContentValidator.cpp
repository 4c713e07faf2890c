/*
 * Checks a content folder by running the game's own parsers over its files and collecting what
 * they complain about. Validate first makes sure the folder can be listed, then calls one
 * validator per area, and all of them append to the same list of problem texts. ReadJson is the
 * common way in: it yields parsed JSON or adds the reason it could not, so a validator simply
 * skips what has no value. A bad file therefore does not stop the checks on the others, and an
 * empty list means nothing was found.
 */
#include "flow/ContentValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "battlefield/DeathEffectSettings.h"
#include "bots/PresetCatalogue.h"
#include "flow/LevelContent.h"
#include "flow/LevelList.h"
#include "platform/AssetCatalogue.h"
#include "platform/ContentReader.h"
#include "platform/FileText.h"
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

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Reads `reference` under `root`; a missing or malformed file becomes a problem.
std::optional<Json> ReadJson(const fs::path& root, const std::string& reference,
                             std::vector<std::string>& problems, bool required = true) {
    Platform::ContentReader content(reference, problems);
    std::string unsafe;
    // Checked before the path is joined, because references can come from the content itself and
    // joining an absolute path would replace `root` altogether.
    if (!Platform::AssetCatalogue::IsSafeReference(reference, unsafe)) {
        content.Problem("(file)", unsafe);
        return std::nullopt;
    }
    std::string text, problem;
    switch (Platform::ReadFileText(root / reference, text, problem)) {
        case Platform::FileRead::Missing:
            // `required` excuses only a missing file. One that exists but cannot be read or parsed
            // is reported either way.
            if (required) content.Problem("(file)", "not found");
            return std::nullopt;
        case Platform::FileRead::Unreadable: content.Problem("(file)", problem); return std::nullopt;
        case Platform::FileRead::Read: break;
    }
    std::optional<Json> parsed = Platform::ParseJson(text, problem);
    if (!parsed) content.Problem("(file)", problem);
    return parsed;
}

void CheckLevelFile(const fs::path& root, const std::string& reference, std::vector<std::string>& problems) {
    std::optional<Json> level = ReadJson(root, reference, problems);
    if (!level) return;
    LevelParseResult parsed = ParseLevelContent(*level, reference);
    problems.insert(problems.end(), parsed.errors.begin(), parsed.errors.end());
    // Warnings go into the same list, so a level that merely warns also counts as having problems.
    problems.insert(problems.end(), parsed.warnings.begin(), parsed.warnings.end());
}

}  // namespace

std::vector<std::string> ContentValidator::Validate() const {
    std::vector<std::string> problems;
    // With an error code passed in, a failing file system query is reported through it instead of
    // thrown.
    std::error_code code;
    const fs::file_status status = fs::status(_root, code);
    if (!fs::exists(status)) {
        problems.push_back(fmt::format("{}: (directory): not found", _root.string()));
        return problems;
    }
    if (!fs::is_directory(status)) {
        problems.push_back(fmt::format("{}: (directory): not a folder", _root.string()));
        return problems;
    }
    // A folder we may not list (its permissions) is not the same as a missing one.
    fs::directory_iterator listing(_root, code);
    if (code) {
        problems.push_back(fmt::format("{}: (directory): cannot be read ({})", _root.string(), code.message()));
        return problems;
    }
    // The order here is the order of the report. The validators share nothing but the list, so a
    // new one can be added anywhere.
    ValidateLevels(problems);
    ValidateSkins(problems);
    ValidateProgression(problems);
    ValidateBots(problems);
    ValidateServices(problems);
    ValidateScreenFlow(problems);
    ValidateEffects(problems);
    return problems;
}

void ContentValidator::ValidateLevels(std::vector<std::string>& problems) const {
    // References already parsed, shared by both passes below so that no level file is reported
    // twice. If the list cannot be read it stays empty, and the folder pass then covers every
    // level file.
    std::set<std::string> checked;
    if (std::optional<Json> list = ReadJson(_root, LEVEL_LIST_REFERENCE, problems)) {
        Platform::ContentReader content(LEVEL_LIST_REFERENCE, problems);
        const LevelListSettings settings = ParseLevelList(*list, LEVEL_LIST_REFERENCE, problems);
        if (settings.levels.empty()) content.Problem("levels", "no playable level");
        std::set<std::string> ids;
        for (size_t i = 0; i < settings.levels.size(); ++i) {
            const Level& level = settings.levels[i];
            // The first use of an id is accepted and each later one is reported: ids a, b, a give
            // a problem at levels[2].id.
            if (!ids.insert(level.Id()).second)
                content.Problem(fmt::format("levels[{}].id", i),
                                fmt::format("duplicate id \"{}\"", level.Id()));
        }
        std::vector<Level> referenced = settings.levels;
        // Added after the id check, so the debug level may share an id with a listed one. It is
        // looked at only when the list really has the key, not when the settings merely hold a
        // default.
        if (list->contains("debugLevel")) referenced.push_back(settings.debugLevel);
        for (const Level& level : referenced) {
            const std::string& reference = level.LevelObjectReference();
            // Several levels may use the same file; it is parsed for the first of them only.
            if (reference.empty() || !checked.insert(reference).second) continue;
            CheckLevelFile(_root, reference, problems);
        }
    }
    // Level files the list does not name yet are content too.
    std::error_code code;
    std::vector<std::string> others;
    // If the folder cannot be opened, the error code form gives an iterator already at its end,
    // and the loop simply does not run.
    for (const auto& entry : fs::directory_iterator(_root / "levels", code)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || name == "list.json") continue;
        // Built with a forward slash, not taken from the path, so that it compares equal to
        // references written as "levels/name.json".
        const std::string reference = "levels/" + name;
        if (!checked.contains(reference)) others.push_back(reference);
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(others.begin(), others.end());
    for (const std::string& reference : others) CheckLevelFile(_root, reference, problems);
}

void ContentValidator::ValidateSkins(std::vector<std::string>& problems) const {
    const std::string reference(SkinCatalogueAsset::REFERENCE);
    std::optional<Json> catalogue = ReadJson(_root, reference, problems);
    if (!catalogue) return;
    // Called for the problems it adds; the catalogue it returns is not needed here.
    SkinCatalogueAsset::FromJson(*catalogue, reference, problems);
    // The sprite check below walks the raw JSON, so the shape has to be confirmed before anything
    // is indexed.
    if (!catalogue->is_object() || !catalogue->contains("skins") || !(*catalogue)["skins"].is_array()) return;
    const Json& skins = (*catalogue)["skins"];
    Platform::ContentReader content(reference, problems);
    for (size_t i = 0; i < skins.size(); ++i) {
        // Only sprites given as text can be looked up, and the index still counts skipped entries,
        // so the field name matches the place in the file.
        if (!skins[i].is_object() || !skins[i].contains("sprite") || !skins[i]["sprite"].is_string())
            continue;
        const std::string sprite = skins[i]["sprite"].get<std::string>();
        const std::string field = fmt::format("skins[{}].sprite", i);
        std::string unsafe;
        std::error_code code;
        // The reference is judged first, so the disk is never asked about a path that was refused.
        // A query that fails counts as no file.
        if (!Platform::AssetCatalogue::IsSafeReference(sprite, unsafe))
            content.Problem(field, unsafe);
        else if (!fs::is_regular_file(_root / sprite, code))
            content.Problem(field, fmt::format("no file \"{}\"", sprite));
    }
}

// Each file is read and parsed on its own, and the parsed values are dropped: only the problems
// matter. A file that fails to read skips its parser but not the ones after it.
void ContentValidator::ValidateProgression(std::vector<std::string>& problems) const {
    if (std::optional<Json> meta = ReadJson(_root, "balance/meta.json", problems))
        ParseMetaConfig(*meta, "balance/meta.json", problems);
    if (std::optional<Json> currencies = ReadJson(_root, "economy/currencies.json", problems))
        Tessel::Currency::ParseCurrencies(*currencies, "economy/currencies.json", problems);
    if (std::optional<Json> economy = ReadJson(_root, "economy/economy.json", problems))
        Tessel::Currency::ParseEconomy(*economy, "economy/economy.json", problems);
    if (std::optional<Json> rewards = ReadJson(_root, RewardRule::REFERENCE, problems))
        RewardRule::FromJson(*rewards, RewardRule::REFERENCE, problems);
}

void ContentValidator::ValidateBots(std::vector<std::string>& problems) const {
    const std::string presetsFile = Tessel::Bot::PresetCatalogue::PRESETS_REFERENCE;
    const std::string ladderFile = Tessel::Bot::PresetCatalogue::LADDER_REFERENCE;
    // Neither file is required by itself, so ReadJson stays silent when one is missing; the rule
    // that they come as a pair is applied below.
    std::optional<Json> presets = ReadJson(_root, presetsFile, problems, false);
    std::optional<Json> ladder = ReadJson(_root, ladderFile, problems, false);
    if (!presets && !ladder) return;  // the bots play their built-in presets
    // Reached when exactly one file gave JSON. A file that is present but malformed also lands
    // here, after ReadJson has already reported why.
    if (!presets) problems.push_back(fmt::format("{}: (file): needed beside {}", presetsFile, ladderFile));
    if (!ladder) problems.push_back(fmt::format("{}: (file): needed beside {}", ladderFile, presetsFile));
    // The parser takes both files together, so it runs only when both were read.
    if (presets && ladder)
        Tessel::Bot::PresetCatalogue::FromJson(*presets, presetsFile, *ladder, ladderFile, problems);
}

void ContentValidator::ValidateScreenFlow(std::vector<std::string>& problems) const {
    std::optional<Json> graph = ReadJson(_root, SCREEN_FLOW_REFERENCE, problems);
    std::string problem;
    // CheckGraph hands back a single text, so a faulty graph adds one problem here.
    if (graph && !UIScreenFlow::CheckGraph(*graph, problem))
        Platform::ContentReader(SCREEN_FLOW_REFERENCE, problems).Problem("(graph)", problem);
}

void ContentValidator::ValidateEffects(std::vector<std::string>& problems) const {
    const std::string reference(DeathEffectSettings::REFERENCE);
    std::optional<Json> effect = ReadJson(_root, reference, problems);
    if (!effect) return;
    const DeathEffectSettings settings = DeathEffectSettings::FromJson(*effect, reference, problems);
    // No sprite is named, so there is no art to look for.
    if (settings.sprite.empty()) return;
    std::error_code code;
    const fs::path art = _root / "art" / settings.sprite;
    // The extension is appended as text, which keeps a dot inside the sprite name. For "puff" the
    // files tried are art/puff.svg and then art/puff.png; either one is enough.
    if (!fs::is_regular_file(art.string() + ".svg", code) &&
        !fs::is_regular_file(art.string() + ".png", code))
        Platform::ContentReader(reference, problems)
            .Problem("sprite",
                     fmt::format("no art \"{}\" (art/{}.svg or .png)", settings.sprite, settings.sprite));
}

void ContentValidator::ValidateServices(std::vector<std::string>& problems) const {
    std::error_code code;
    std::vector<std::string> files;
    // Goes by what is in the folder, so a settings file that is absent is not reported here.
    for (const auto& entry : fs::directory_iterator(_root / "services", code))
        if (entry.path().extension() == ".json")
            files.push_back("services/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // The settings the game reads field by field are checked as it reads them.
    using Check = void (*)(const Json&, const std::string&, std::vector<std::string>&);
    // Maps a file to its parser. The lambdas capture nothing, so they convert to the plain
    // function pointer, and they drop the parsed settings, which gives parsers with different
    // return types one signature.
    const std::map<std::string, Check> checks = {
        {Tessel::Advertisement::AdvertisementSettings::REFERENCE,
         [](const Json& json, const std::string& file, std::vector<std::string>& found) {
             Tessel::Advertisement::AdvertisementSettings::FromJson(json, file, found);
         }},
        {Tessel::Rate::RateSettings::REFERENCE,
         [](const Json& json, const std::string& file, std::vector<std::string>& found) {
             Tessel::Rate::RateSettings::FromJson(json, file, found);
         }},
        {StoreSettings::REFERENCE,
         [](const Json& json, const std::string& file, std::vector<std::string>& found) {
             StoreSettings::FromJson(json, file, found);
         }},
    };
    for (const std::string& reference : files) {
        // Every .json file in the folder must at least parse, including those with no entry in the
        // table. To check another file's fields, add its reference above in the same
        // "services/name.json" form.
        std::optional<Json> json = ReadJson(_root, reference, problems);
        const auto check = checks.find(reference);
        if (json && check != checks.end()) check->second(*json, reference, problems);
    }
}
