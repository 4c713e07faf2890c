#pragma once
// Stand-in for the attribution service: it records its initialisation, start and
// debug mode to "attribution.jsonl" in the user's data folder. The developer key
// is a secret and is never written; the record only says whether one was set.
#include <filesystem>
#include <string>

#include "services/analytics/EventFileSink.h"

namespace Platform {
class Engine;
}

class AttributionSdk {
public:
    static constexpr const char* FILE_NAME = "attribution.jsonl";

    explicit AttributionSdk(Platform::Engine& engine);
    explicit AttributionSdk(std::filesystem::path file, EventFileSink::Clock clock = {});

    void Initialize(const std::string& devKey, const std::string& appId);
    void Start();
    void SetIsDebug(bool isDebug);

    bool IsInitialized() const { return _initialized; }
    bool IsStarted() const { return _started; }
    int StartCount() const { return _startCount; }
    EventFileSink& Sink() { return _sink; }

private:
    EventFileSink _sink;
    bool _initialized = false;
    bool _started = false;
    int _startCount = 0;
};
