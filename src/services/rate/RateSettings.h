#pragma once
// The rules of the rate prompt, read from content/services/rate.json. The
// constructor gives the defaults; a bad field keeps its default and is reported.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "services/rate/Constraint.h"

namespace Tessel::Rate {

struct RateSettings {
    static constexpr const char* REFERENCE = "services/rate.json";

    std::vector<Constraint> constraints;
    int cooldownBetweenShowingsInDays = 0;
    bool showAgainAfterApplicationUpdate = false;
    int estimateOnOpen = 0;          // stars the slider shows when the prompt opens
    int positiveEstimateBorder = 4;  // ratings from here up open the store page
    bool isDebug = true;

    // A constraint without an id, or with an id listed before, is skipped with a problem.
    static RateSettings FromJson(const nlohmann::json& json, const std::string& file,
                                 std::vector<std::string>& problems);
};

}  // namespace Tessel::Rate
