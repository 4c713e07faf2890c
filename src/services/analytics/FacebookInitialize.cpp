/*
 * Brings up the social SDK when the component wakes and then activates the app on it. An SDK that
 * is already initialised is activated directly; otherwise Awake starts Initialize, and its
 * completion leads through OnInitialized to the same Activate. The second callback ties the time
 * scale to the SDK's own screen.
 */
#include "services/analytics/FacebookInitialize.h"

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/analytics/SocialSdk.h"

void FacebookInitialize::Inject(Platform::Container& container) { _sdk = container.Resolve<SocialSdk>(); }

void FacebookInitialize::Info(const std::string& message) const {
    if (_isDebugEnabled) Platform::Log::Info(ClassName(), message);
}

void FacebookInitialize::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;
    SetTicks(false, false);
    // The engine's service is used only when Inject supplied none.
    if (!_sdk) _sdk = &GetEngine().Service<SocialSdk>();
    if (_sdk->IsInitialized()) {
        Info("Inited. Just activate app");
        Activate();
        return;
    }
    Info("Not inited. Try to init");
    // The SDK may call back after this component is gone; the lifetime guards it.
    Platform::Ref<FacebookInitialize> self(this);
    _sdk->Initialize([self] { if (self) self->OnInitialized(); },
                     [self](bool shown) { if (self) self->OnHideGame(shown); });
}

void FacebookInitialize::OnInitialized() {
    // Completion is also called after a failed start, so the state decides whether to activate.
    if (!_sdk->IsInitialized()) {
        Platform::Log::Error(ClassName(), "Failed to initialize the social SDK");
        return;
    }
    Info("Init successful");
    Activate();
}

void FacebookInitialize::Activate() {
    _sdk->SetAdvertiserTrackingEnabled(true);
    _sdk->ActivateApp();
}

// The flag tells whether the game is visible: false stops time at 0, true sets the scale to 1.
void FacebookInitialize::OnHideGame(bool isGameShown) { GetEngine().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f); }
