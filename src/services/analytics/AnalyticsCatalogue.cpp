/*
 * Holds the table of known events and uses it to turn text parameters back into typed JSON. ToJson
 * finds the event's entry, matches each parameter to its spec by key and parses the text as the
 * spec's type. Whatever does not fit is logged and stored as text, so a mismatch costs the type
 * but not the value.
 */
#include "services/analytics/AnalyticsCatalogue.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/Log.h"

namespace {

using enum AnalyticsType;
namespace Key = AnalyticsKeys;

// Start and finish share eight keys; finish adds five more. The order here is free, since ToJson
// looks specs up by key.
std::vector<AnalyticsParameterSpec> LevelParameters(bool finish) {
    std::vector<AnalyticsParameterSpec> parameters;
    if (finish) {
        parameters.push_back({Key::RESULT, String});
        parameters.push_back({Key::TIME, Int});
    }
    parameters.push_back({Key::LEVEL_COUNT, Int});
    parameters.push_back({Key::LEVEL_NUMBER, Int});
    parameters.push_back({Key::LEVEL_NAME, String});
    parameters.push_back({Key::LEVEL_LOOP, Int});
    if (finish) {
        parameters.push_back({Key::REWARD_SOFT, Int});
        parameters.push_back({Key::ZONES, Int});
        parameters.push_back({Key::UNITS, Int});
    }
    parameters.push_back({Key::LOCATION_NUMBER, Int});
    // The third field marks the key nullable: an empty skin becomes JSON null, while an empty
    // level name stays an empty string.
    parameters.push_back({Key::SKIN_BUILDING, String, true});
    parameters.push_back({Key::SKIN_FIGHTER, String, true});
    parameters.push_back({Key::SKIN_COLOR, String, true});
    return parameters;
}

std::vector<AnalyticsParameterSpec> AdParameters() {
    return {{Key::AD_TYPE, String}, {Key::PLACEMENT, String}, {Key::RESULT, String}, {Key::CONNECTION, Bool}};
}

bool ParseInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 with `last` short
    // of the end and is refused. A number too large for long long sets `error`.
    return error == std::errc() && last == end && !text.empty();
}

bool ParseBool(const std::string& text, bool& value) {
    // The comma expression stores the flag and then returns true: the return value tells whether
    // the text parsed, not what it said.
    if (text == "true" || text == "1") return value = true, true;
    if (text == "false" || text == "0") return value = false, true;
    return false;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the pointers Find
// returns into it stay valid.
const std::vector<AnalyticsEventSpec>& AnalyticsCatalogue::Events() {
    // Loading times are decimal text of seconds; a loading event carries one of the two keys.
    static const std::vector<AnalyticsEventSpec> events = {
        {AnalyticsEvents::LOADING_TIME, {{Key::SCENE, String}, {Key::FIRST_LEVEL, String}}},
        {AnalyticsEvents::LEVEL_START, LevelParameters(false)},
        {AnalyticsEvents::LEVEL_FINISH, LevelParameters(true)},
        {AnalyticsEvents::RATE_US, {{Key::SHOW_REASON, String}, {Key::RATE_RESULT, Int}}},
        {AnalyticsEvents::SKIN_UNLOCK, {{Key::SKIN_NAME, String}, {Key::UNLOCK_TYPE, String}, {Key::SKIN_TYPE, String}}},
        {AnalyticsEvents::VIDEO_ADS_AVAILABLE, AdParameters()},
        {AnalyticsEvents::VIDEO_ADS_STARTED, AdParameters()},
        {AnalyticsEvents::VIDEO_ADS_WATCH, AdParameters()},
    };
    return events;
}

const AnalyticsEventSpec* AnalyticsCatalogue::Find(std::string_view name) {
    for (const AnalyticsEventSpec& event : Events())
        if (event.name == name) return &event;
    return nullptr;
}

nlohmann::json AnalyticsCatalogue::ToJson(std::string_view component, const std::string& name,
                                          const IAnalytics::Parameters& parameters) {
    nlohmann::json object = nlohmann::json::object();
    const AnalyticsEventSpec* event = Find(name);
    if (!event) Platform::Log::Warning(component, fmt::format("Event \"{}\" is not in the catalogue", name));
    for (const auto& [key, text] : parameters) {
        // Tested before the spec lookup, so it covers unknown keys too: "time" sent as 5 and then
        // 7 is written as 5, with a warning.
        if (object.contains(key)) {
            Platform::Log::Warning(component, fmt::format("Event \"{}\" repeats key \"{}\"; the first value is kept",
                                                          name, key));
            continue;
        }
        const AnalyticsParameterSpec* spec = nullptr;
        if (event)
            for (const AnalyticsParameterSpec& candidate : event->parameters)
                if (candidate.key == key) spec = &candidate;
        if (event && !spec)
            Platform::Log::Warning(component, fmt::format("Event \"{}\" has no key \"{}\" in the catalogue", name, key));
        // An unknown event has no specs, so all its parameters end up here as text after the
        // single warning above, without one per key.
        if (!spec) {
            object[key] = text;
            continue;
        }
        long long number = 0;
        bool flag = false;
        // Inside this switch, continue moves on to the next parameter, while break means the parse
        // failed and falls through to the warning below.
        switch (spec->type) {
            case Int:
                if (ParseInt(text, number)) {
                    object[key] = number;
                    continue;
                }
                break;
            case Bool:
                if (ParseBool(text, flag)) {
                    object[key] = flag;
                    continue;
                }
                break;
            case String:
                if (spec->nullable && text.empty())
                    object[key] = nullptr;
                else
                    object[key] = text;
                continue;
        }
        Platform::Log::Warning(component, fmt::format("Event \"{}\" key \"{}\" has \"{}\", which is not of its type; "
                                                      "kept as text",
                                                      name, key, text));
        // For example, "time" with the text "12.5" fails ParseInt at the dot and is stored as the
        // string "12.5".
        object[key] = text;
    }
    return object;
}
