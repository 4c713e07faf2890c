/*
 * Waits one second in a routine, then initialises and starts the attribution service. Settings are
 * read after the wait, so a Configure call made during it still counts.
 */
#include "services/analytics/AppsflyerInitialization.h"

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/analytics/AttributionSdk.h"

void AppsflyerInitialization::Inject(Platform::Container& container) { _sdk = container.Resolve<AttributionSdk>(); }

void AppsflyerInitialization::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;
    SetTicks(false, false);
}

AttributionSdk& AppsflyerInitialization::Sdk() {
    // Falls back to the engine's service when injection has supplied none.
    if (!_sdk) _sdk = &GetEngine().Service<AttributionSdk>();
    return *_sdk;
}

Platform::Routine AppsflyerInitialization::StartDelayed() {
    co_await Platform::WaitForSeconds{1.0f};
    Platform::Log::Info(ClassName(), "Attribution start launched");
    AttributionSdk& sdk = Sdk();
    // Initialize must come first: AttributionSdk ignores a Start before it.
    sdk.Initialize(_devkey, _appId);
    sdk.Start();
    sdk.SetIsDebug(_isDebug);
}

void AppsflyerInitialization::Launch() { StartRoutine(StartDelayed()); }
