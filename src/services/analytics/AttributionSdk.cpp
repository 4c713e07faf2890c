/*
 * Records attribution calls as events in a file, flushing after each one so that it does not wait
 * in the buffer.
 */
#include "services/analytics/AttributionSdk.h"

#include "platform/Log.h"
#include "platform/Preferences.h"

AttributionSdk::AttributionSdk(Platform::Engine&)
    : AttributionSdk(Platform::Preferences::DefaultDirectory() / FILE_NAME) {}

AttributionSdk::AttributionSdk(std::filesystem::path file, EventFileSink::Clock clock)
    : _sink("AttributionSdk", std::move(file), std::move(clock)) {}

void AttributionSdk::Initialize(const std::string& devKey, const std::string& appId) {
    // An empty key only warns; the service still counts as initialised and Start will be accepted.
    if (devKey.empty()) Platform::Log::Warning("AttributionSdk", "No developer key is set; installs are not attributed");
    _initialized = true;
    // Only whether a key is set is recorded, not the key itself.
    _sink.Append("initialize", {{"app_id", appId}, {"dev_key_set", !devKey.empty()}});
    _sink.Flush();
}

void AttributionSdk::Start() {
    if (!_initialized) {
        Platform::Log::Error("AttributionSdk", "Start before initialisation; ignored");
        return;
    }
    _started = true;
    // Repeated starts are not filtered: each one is counted and recorded.
    ++_startCount;
    _sink.Append("start", nlohmann::json::object());
    _sink.Flush();
}

void AttributionSdk::SetIsDebug(bool isDebug) {
    _sink.Append("debug_mode", {{"enabled", isDebug}});
    _sink.Flush();
}
