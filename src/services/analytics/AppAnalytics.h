#pragma once
// The app analytics service of the game: one live instance in the main scene,
// reached by the Analytic gateway and injected as IAnalytics. Events go to
// "analytics.jsonl" in the user's data folder, flushed when the app pauses,
// when a battle forces it and when the service goes away.
#include <filesystem>
#include <memory>

#include "extensions/Singleton.h"
#include "services/analytics/EventFileSink.h"
#include "services/analytics/IAnalytics.h"

class AppAnalytics final : public Tessel::Extensions::Singleton<AppAnalytics>, public IAnalytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    ~AppAnalytics() override;

    void Send(const std::string& name, const Parameters& parameters) override;
    // Writes the buffered events now.
    void SendBufferForce();

    // Where the events go; set before the first event (tests use a temporary folder).
    void SetFile(std::filesystem::path file);
    void SetClock(EventFileSink::Clock clock);
    EventFileSink& Sink();

    void OnApplicationPause(bool paused) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::filesystem::path _file;  // empty: the user's data folder
    EventFileSink::Clock _clock;
    std::unique_ptr<EventFileSink> _sink;
};
