#pragma once
// The one gateway for game events. Without a live app analytics instance the
// events are dropped silently (tools, tests of other systems).
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/analytics/IAnalytics.h"

class Analytic {
public:
    using Value = std::variant<int, bool, std::string>;
    using Map = std::map<std::string, Value>;
    using Pairs = std::vector<std::pair<std::string, Value>>;

    // Lists every event with its parameters in the log; off in the game.
    static constexpr bool IS_DEBUG_ENABLED = false;

    Analytic() = delete;

    static void Send(const std::string& eventName, const Map& args);
    // Keys are kept in the order given; a repeated key keeps its first value.
    static void Send(const std::string& eventName, const Pairs& args);
    // An empty list reports the event by name alone.
    static void SendToAppAnalytics(const std::string& eventName, const IAnalytics::Parameters& args);
    static void SendBufferForce();

    // The text form in which a value crosses IAnalytics ("true"/"false" for bools).
    static std::string ToText(const Value& value);
};
