/*
 * Passes events through the catalogue into a file sink that is created on first use. File and
 * clock are kept here until then, and forwarded as well once the sink exists.
 */
#include "services/analytics/AppAnalytics.h"

#include "platform/Preferences.h"
#include "services/analytics/AnalyticsCatalogue.h"

AppAnalytics::~AppAnalytics() = default;

void AppAnalytics::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;
    SetTicks(false, false);
}

void AppAnalytics::SetFile(std::filesystem::path file) {
    _file = std::move(file);
    if (_sink) _sink->SetFile(_file);
}

void AppAnalytics::SetClock(EventFileSink::Clock clock) {
    // Copied, not moved, because the sink below may need the clock too.
    _clock = clock;
    if (_sink) _sink->SetClock(std::move(clock));
}

EventFileSink& AppAnalytics::Sink() {
    if (!_sink) {
        std::filesystem::path file = _file.empty() ? Platform::Preferences::DefaultDirectory() / FILE_NAME : _file;
        _sink = std::make_unique<EventFileSink>("AppAnalytics", std::move(file), _clock);
    }
    return *_sink;
}

void AppAnalytics::Send(const std::string& name, const Parameters& parameters) {
    Sink().Append(name, AnalyticsCatalogue::ToJson("AppAnalytics", name, parameters));
}

void AppAnalytics::SendBufferForce() {
    // Tests _sink instead of calling Sink(), so a pause or shutdown before the sink is first
    // needed does not create one.
    if (_sink) _sink->Flush();
}

void AppAnalytics::OnApplicationPause(bool paused) {
    // A paused app may be killed without another frame: write what we have.
    if (paused) SendBufferForce();
}

void AppAnalytics::OnDestroy() { SendBufferForce(); }
