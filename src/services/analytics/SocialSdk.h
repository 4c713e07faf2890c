#pragma once
// Stand-in for the social network's app-events service: it records its
// initialisation, tracking switch and app activations to "social.jsonl" in the
// user's data folder. Initialisation completes at once; a setting makes it fail.
#include <filesystem>
#include <functional>

#include "services/analytics/EventFileSink.h"

namespace Platform {
class Engine;
}

class SocialSdk {
public:
    static constexpr const char* FILE_NAME = "social.jsonl";
    using HideGameCallback = std::function<void(bool isGameShown)>;

    explicit SocialSdk(Platform::Engine& engine);
    explicit SocialSdk(std::filesystem::path file, EventFileSink::Clock clock = {});

    bool IsInitialized() const { return _initialized; }
    void Initialize(std::function<void()> completion, HideGameCallback hideGame);
    void SetAdvertiserTrackingEnabled(bool enabled);
    void ActivateApp();

    // Stand-in controls: refuse initialisation; cover or uncover the game with the SDK's own screen.
    void SetFailsToInitialize(bool fails) { _failsToInitialize = fails; }
    void ShowOwnScreen(bool covering);

    int ActivationCount() const { return _activations; }
    EventFileSink& Sink() { return _sink; }

private:
    EventFileSink _sink;
    HideGameCallback _hideGame;
    bool _initialized = false;
    bool _failsToInitialize = false;
    int _activations = 0;
};
