/*
 * Turns typed event parameters into text pairs and hands them to the live AppAnalytics instance.
 * Both Send overloads convert through ToText and meet in SendToAppAnalytics, which looks the
 * instance up on every call. The types lost on the way are put back by AnalyticsCatalogue::ToJson.
 */
#include "services/analytics/Analytic.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "services/analytics/AppAnalytics.h"

namespace {

void DebugLog(const std::string& eventName, const IAnalytics::Parameters& args) {
    if constexpr (Analytic::IS_DEBUG_ENABLED) {
        std::string text = eventName + "\n";
        for (const auto& [key, value] : args) text += fmt::format("{0}: {1}\n", key, value);
        Platform::Log::Info("Analytic", text);
    }
}

}  // namespace

std::string Analytic::ToText(const Value& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    // Only the string alternative is left here; one added to Value without its own branch above
    // would make std::get throw.
    return std::get<std::string>(value);
}

void Analytic::Send(const std::string& eventName, const Map& args) {
    IAnalytics::Parameters parameters;
    parameters.reserve(args.size());
    // A map iterates in key order, so these parameters leave sorted by key, whatever order the
    // caller wrote them in.
    for (const auto& [key, value] : args) parameters.emplace_back(key, ToText(value));
    SendToAppAnalytics(eventName, parameters);
}

void Analytic::Send(const std::string& eventName, const Pairs& args) {
    IAnalytics::Parameters parameters;
    parameters.reserve(args.size());
    for (const auto& [key, value] : args) parameters.emplace_back(key, ToText(value));
    SendToAppAnalytics(eventName, parameters);
}

void Analytic::SendToAppAnalytics(const std::string& eventName, const IAnalytics::Parameters& args) {
    AppAnalytics* analytics = AppAnalytics::Instance();
    if (!analytics) return;
    DebugLog(eventName, args);
    analytics->Send(eventName, args);
}

void Analytic::SendBufferForce() {
    if (AppAnalytics* analytics = AppAnalytics::Instance()) analytics->SendBufferForce();
}
