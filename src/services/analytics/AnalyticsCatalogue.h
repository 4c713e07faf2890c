#pragma once
// Every event the game reports, with its parameter keys and their types. Senders
// use these constants so a name is spelled in one place; the sinks use the types
// to write ints and bools as JSON numbers and booleans.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/IAnalytics.h"

namespace AnalyticsEvents {
inline constexpr const char* LOADING_TIME = "loading_time";
inline constexpr const char* LEVEL_START = "level_start";
inline constexpr const char* LEVEL_FINISH = "level_finish";
inline constexpr const char* RATE_US = "rate_us";
inline constexpr const char* SKIN_UNLOCK = "skin_unlock";
inline constexpr const char* VIDEO_ADS_AVAILABLE = "video_ads_available";
inline constexpr const char* VIDEO_ADS_STARTED = "video_ads_started";
inline constexpr const char* VIDEO_ADS_WATCH = "video_ads_watch";
}  // namespace AnalyticsEvents

namespace AnalyticsKeys {
inline constexpr const char* SCENE = "scene";
inline constexpr const char* FIRST_LEVEL = "first_level";
inline constexpr const char* LEVEL_COUNT = "level_count";
inline constexpr const char* LEVEL_NUMBER = "level_number";
inline constexpr const char* LEVEL_NAME = "level_name";
inline constexpr const char* LEVEL_LOOP = "level_loop";
inline constexpr const char* LOCATION_NUMBER = "location_number";
inline constexpr const char* SKIN_BUILDING = "skin_building";
inline constexpr const char* SKIN_FIGHTER = "skin_fighter";
inline constexpr const char* SKIN_COLOR = "skin_color";
inline constexpr const char* RESULT = "result";
inline constexpr const char* TIME = "time";
inline constexpr const char* REWARD_SOFT = "reward_soft";
inline constexpr const char* ZONES = "zones";
inline constexpr const char* UNITS = "units";
inline constexpr const char* SHOW_REASON = "show_reason";
inline constexpr const char* RATE_RESULT = "rate_result";
inline constexpr const char* SKIN_NAME = "skin_name";
inline constexpr const char* UNLOCK_TYPE = "unlock_type";
inline constexpr const char* SKIN_TYPE = "skin_type";
inline constexpr const char* AD_TYPE = "ad_type";
inline constexpr const char* PLACEMENT = "placement";
inline constexpr const char* CONNECTION = "connection";
}  // namespace AnalyticsKeys

enum class AnalyticsType { Int, Bool, String };

struct AnalyticsParameterSpec {
    std::string_view key;
    AnalyticsType type;
    bool nullable = false;  // an empty text is written as null (a skin that is not set)
};

struct AnalyticsEventSpec {
    std::string_view name;
    std::vector<AnalyticsParameterSpec> parameters;
};

class AnalyticsCatalogue {
public:
    AnalyticsCatalogue() = delete;

    static const std::vector<AnalyticsEventSpec>& Events();
    static const AnalyticsEventSpec* Find(std::string_view name);

    // The parameters as a JSON object, typed by the catalogue. A value that does not
    // parse as its type, an unknown key or an unknown event is kept as text and
    // reported as a warning by `component`, so nothing a sender wrote is lost.
    static nlohmann::json ToJson(std::string_view component, const std::string& name,
                                 const IAnalytics::Parameters& parameters);
};
