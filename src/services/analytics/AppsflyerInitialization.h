#pragma once
// Starts the attribution service one second (game time) after it is asked to.
// The ad adapter asks once the player's consent is settled.
#include <string>

#include "extensions/Singleton.h"
#include "platform/Routine.h"

class AttributionSdk;

class AppsflyerInitialization final : public Tessel::Extensions::Singleton<AppsflyerInitialization> {
public:
    struct Settings {
        std::string devKey;
        std::string appId;
        bool isDebug = true;
    };

    // Set from the service settings before the start is asked for.
    void Configure(Settings settings) {
        _devkey = std::move(settings.devKey);
        _appId = std::move(settings.appId);
        _isDebug = settings.isDebug;
    }

    Platform::Routine StartDelayed();
    // Runs StartDelayed on this component.
    void Launch();

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;

private:
    AttributionSdk& Sdk();

    std::string _devkey;
    std::string _appId;
    bool _isDebug = true;
    AttributionSdk* _sdk = nullptr;
};
