/*
 * Reads the prompt's rules from JSON into a RateSettings that starts with its defaults, and
 * returns a usable result whatever the input holds. Single fields are read first and the
 * constraint list last, so a missing list costs no other setting. Problems are reported through
 * one ContentReader, and a bad constraint is left out without stopping the loop.
 */
#include "services/rate/RateSettings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "platform/ContentReader.h"
#include "services/ServiceSettingsReader.h"

namespace Tessel::Rate {

RateSettings RateSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                    std::vector<std::string>& problems) {
    RateSettings settings;
    Platform::ContentReader content(file, problems);
    if (!ServiceSettingsReader::IsSettingsObject(json, content)) return settings;
    ServiceSettingsReader reader(json, content);
    reader.Int("cooldown_between_showings_in_days", settings.cooldownBetweenShowingsInDays, 0, 3650);
    reader.Bool("show_again_after_application_update", settings.showAgainAfterApplicationUpdate);
    reader.Int("estimate_on_open", settings.estimateOnOpen, 0, 5);
    // RateUs compares with >=, so a border of 6 keeps even a rating of 5 from opening the store
    // page.
    reader.Int("positive_estimate_border", settings.positiveEstimateBorder, 1, 6);
    reader.Bool("is_debug", settings.isDebug);
    const nlohmann::json* constraints = reader.Array("constraints");
    if (!constraints) return settings;
    std::set<std::string> ids;
    for (size_t i = 0; i < constraints->size(); ++i) {
        const nlohmann::json& entry = (*constraints)[i];
        // Places the entry in problem texts, for example "constraints[2].id" for the third one.
        const std::string prefix = fmt::format("constraints[{}].", i);
        if (!entry.is_object()) {
            content.Problem(fmt::format("constraints[{}]", i), "must be an object; skipped");
            continue;
        }
        Constraint constraint;
        ServiceSettingsReader item(entry, content, prefix);
        item.String("id", constraint.Id);
        item.Int("target_amount", constraint.TargetAmount, 0);
        item.Bool("enable_prefs", constraint.EnablePrefs);
        if (constraint.Id.empty()) {
            content.Problem(prefix + "id", "must be a text that is not empty; the constraint is skipped");
            continue;
        }
        // RateUs keeps its counts in a map by id, so ids must be unique. The first entry wins: of
        // two "game_ended" with targets 3 and 5, the target stays 3.
        if (!ids.insert(constraint.Id).second) {
            content.Problem(prefix + "id", fmt::format("\"{}\" is listed before; skipped", constraint.Id));
            continue;
        }
        settings.constraints.push_back(std::move(constraint));
    }
    return settings;
}

}  // namespace Tessel::Rate
