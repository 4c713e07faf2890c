/*
 * Writes every call to the sink and flushes at once, so no event waits for a batch of 32, and
 * keeps the screen callback from Initialize for ShowOwnScreen.
 */
#include "services/analytics/SocialSdk.h"

#include "platform/Preferences.h"

SocialSdk::SocialSdk(Platform::Engine&) : SocialSdk(Platform::Preferences::DefaultDirectory() / FILE_NAME) {}

SocialSdk::SocialSdk(std::filesystem::path file, EventFileSink::Clock clock)
    : _sink("SocialSdk", std::move(file), std::move(clock)) {}

void SocialSdk::Initialize(std::function<void()> completion, HideGameCallback hideGame) {
    _hideGame = std::move(hideGame);
    _initialized = !_failsToInitialize;
    _sink.Append("initialize", {{"success", _initialized}});
    _sink.Flush();
    // Runs before Initialize returns and after a refusal too, so the receiver must ask
    // IsInitialized.
    if (completion) completion();
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    _sink.Append("advertiser_tracking", {{"enabled", enabled}});
    _sink.Flush();
}

void SocialSdk::ActivateApp() {
    ++_activations;
    _sink.Append("activate_app", nlohmann::json::object());
    _sink.Flush();
}

void SocialSdk::ShowOwnScreen(bool covering) {
    // The callback expects "game shown", the opposite of "covering".
    if (_hideGame) _hideGame(!covering);
}
