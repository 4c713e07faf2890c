/*
 * Connects an ad mediation SDK to the facade's callbacks. OnInitialize picks the unit ids,
 * subscribes to the SDK's events and starts it; after that the events drive the work: a finished
 * load resets a retry counter, a failed one schedules the next try, and the end of an advert fires
 * callbacks and loads the following one. The show methods only ask the SDK or report a refusal,
 * while the outcome of a shown advert arrives through the event handlers. Configure and SetSdk
 * have to come before OnInitialize, which reads what they store.
 */
#include "services/ads/ApplovinAdAdapter.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/AppInfo.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "services/ads/MediationSdk.h"
#include "services/ads/PrivacyConsent.h"
#include "services/analytics/AppsflyerInitialization.h"
#include "services/settings/UIPrivacyView.h"

namespace Tessel::Advertisement {

// Both platforms' ids are kept here, and ChooseAdUnits picks one set during OnInitialize. A call
// after that changes neither the ids in use nor the colour already handed to the banner.
void ApplovinAdAdapter::Configure(const MediationSettings& settings) {
    _sdkKey = settings.sdkKey;
    _androidInterstitialAdUnitId = settings.androidInterstitialAdUnitId;
    _androidRewardedAdUnitId = settings.androidRewardedAdUnitId;
    _androidBannerAdUnitId = settings.androidBannerAdUnitId;
    _iosInterstitialAdUnitId = settings.iosInterstitialAdUnitId;
    _iosRewardedAdUnitId = settings.iosRewardedAdUnitId;
    _iosBannerAdUnitId = settings.iosBannerAdUnitId;
    _bannerBackgroundColor = settings.bannerBackgroundColor;
    _isAlwaysShowCustomConsentDialog = settings.isAlwaysShowCustomConsentDialog;
    SetDebugEnabled(settings.isDebugEnabled);
}

void ApplovinAdAdapter::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
}

Platform::Preferences& ApplovinAdAdapter::Prefs() {
    // Uses the injected store if there is one, otherwise asks the engine once and keeps the
    // pointer for later calls.
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return *_preferences;
}

Platform::AppInfo& ApplovinAdAdapter::App() { return GetEngine().Service<Platform::AppInfo>(); }

bool ApplovinAdAdapter::ConsentWasAccepted() { return PrivacyConsent::WasAccepted(Prefs()); }
void ApplovinAdAdapter::SetConsentWasAccepted(bool accepted) {
    PrivacyConsent::SetAccepted(Prefs(), accepted);
}

bool ApplovinAdAdapter::IsInterstitialAvailable() const {
    // Until ChooseAdUnits has run, the id asked about here is still empty.
    return _sdk && _sdk->IsInterstitialReady(_interstitialAdUnitId);
}

bool ApplovinAdAdapter::IsRewardedAvailable() const {
    return _sdk && _sdk->IsRewardedAdReady(_rewardedAdUnitId);
}

void ApplovinAdAdapter::ChooseAdUnits() {
    switch (App().RunningPlatform()) {
        case Platform::RuntimePlatform::Android:
            _interstitialAdUnitId = _androidInterstitialAdUnitId;
            _rewardedAdUnitId = _androidRewardedAdUnitId;
            _bannerAdUnitId = _androidBannerAdUnitId;
            break;
        case Platform::RuntimePlatform::IPhonePlayer:
            _interstitialAdUnitId = _iosInterstitialAdUnitId;
            _rewardedAdUnitId = _iosRewardedAdUnitId;
            _bannerAdUnitId = _iosBannerAdUnitId;
            break;
        case Platform::RuntimePlatform::Desktop:
            break;  // no store, no units: every load fails and is retried
    }
}

void ApplovinAdAdapter::OnInitialize() {
    if (!_sdk) {
        // Nothing can ever be shown; the facade must still go on.
        Err("No mediation SDK is set; adverts are off");
        // The callback fires although _isInitialized stays false on this path, so IsInitialized()
        // tells the two outcomes apart.
        Fire(InitializeCallback);
        return;
    }
    // The ids must be set before the loads and the banner below, which pass them to the SDK.
    ChooseAdUnits();
    // Subscribed before InitializeSdk, so the start event is caught even if the SDK raises it
    // during that call.
    _subscriptions.emplace_back(_sdk->SdkInitialized, [this](const SdkConfiguration& configuration) {
        OnSdkInitialized(configuration.consentDialogState);
    });
    _sdk->SetSdkKey(_sdkKey);
    _sdk->InitializeSdk();

    // Each group of handlers is attached before its first request, so no result can be missed. The
    // requests go out without waiting for SdkInitialized, so the SDK has to accept loads made
    // before it has started, as SimulatedMediationNetwork does by queuing them.
    SubscribeInterstitialEvents();
    LoadInterstitial();
    SubscribeRewardedEvents();
    LoadRewardedAd();

    SubscribeBannerEvents();
    _sdk->CreateBanner(_bannerAdUnitId, BannerPosition::BottomCenter);
    _sdk->SetBannerBackgroundColor(_bannerAdUnitId, _bannerBackgroundColor);
    Log("Banner initialized");
}

void ApplovinAdAdapter::OnSdkInitialized(ConsentDialogState state) {
    Log(fmt::format("SDK initialized; consent dialog state {}", ConsentDialogStateName(state)));
    const bool accepted = ConsentWasAccepted();
    // Consent is asked for when the rules apply or the network is unreachable, in both cases only
    // if it was not accepted before; the forced flag asks regardless of an earlier yes. For
    // example, with nothing accepted and the flag off, DoesNotApply on a reachable network asks
    // nothing, while the same state offline does ask.
    const bool askConsent = (state == ConsentDialogState::Applies && !accepted) ||
                            (!App().IsNetworkReachable() && !accepted) || _isAlwaysShowCustomConsentDialog;
    UIPrivacyView* view = _privacyView ? _privacyView : UIPrivacyView::Instance();
    if (askConsent && view) {
        // The player may answer long after this call, so the view's callback holds a Ref and
        // checks it before touching the adapter.
        Platform::Ref<ApplovinAdAdapter> self(this);
        view->Display([self] {
            if (self) self->OnConsentAccepted();
        });
    } else {
        if (askConsent) Err("No privacy view to ask for consent; attribution starts without it");
        StartAttribution();
    }
    if (_isDebugEnabled) _sdk->ShowMediationDebugger();
    // Initialization does not wait for the player's answer: the callback fires while the privacy
    // view may still be open. The flag is set first so that code run by the callback already sees
    // IsInitialized() as true.
    _isInitialized = true;
    Fire(InitializeCallback);
}

// Runs from the privacy view's callback. The choice is stored so that a later start finds it
// through ConsentWasAccepted, then passed to the SDK, and attribution is launched last.
void ApplovinAdAdapter::OnConsentAccepted() {
    SetConsentWasAccepted(true);
    _sdk->SetHasUserConsent(true);
    StartAttribution();
}

void ApplovinAdAdapter::StartAttribution() {
    if (AppsflyerInitialization* attribution = AppsflyerInitialization::Instance())
        attribution->Launch();
    else
        Err("No attribution starter in the scene");
}

// The handlers raise the counter before calling this, so the first failure waits 2 s, not 1, and
// the third in a row waits 8 s. The doubling has no upper limit: ten failures in a row give 1024
// s.
float ApplovinAdAdapter::RetryDelay(int attempt) { return std::exp2(static_cast<float>(attempt)); }

// Needs _sdk to be set: there is no null check here, and the calls within this class come after
// the one in OnInitialize.
void ApplovinAdAdapter::LoadInterstitial() { _sdk->LoadInterstitial(_interstitialAdUnitId); }

void ApplovinAdAdapter::LoadRewardedAd() {
    Log("Try to load Rewarded");
    _sdk->LoadRewardedAd(_rewardedAdUnitId);
}

void ApplovinAdAdapter::SubscribeInterstitialEvents() {
    MediationSdk& sdk = *_sdk;
    // The handlers capture this; their subscriptions are kept in a member, so they last as long as
    // the adapter does.
    _subscriptions.emplace_back(sdk.InterstitialLoaded, [this](const std::string&) {
        Log("Interstitial loaded");
        // One success ends the run of failures, so the next failure waits 2 s again.
        _interstitialRetryAttempt = 0;
    });
    _subscriptions.emplace_back(
        sdk.InterstitialLoadFailed, [this](const std::string&, const std::string& error) {
            Log("Interstitial failed to load: " + error);
            ++_interstitialRetryAttempt;
            Invoke(RetryDelay(_interstitialRetryAttempt), [this] { LoadInterstitial(); });
        });
    _subscriptions.emplace_back(sdk.InterstitialDisplayed, [this](const std::string&) {
        Log("Interstitial started");
        Fire(InterstitialStartedCallback);
    });
    _subscriptions.emplace_back(sdk.InterstitialClicked,
                                [this](const std::string&) { Log("Interstitial clicked"); });
    _subscriptions.emplace_back(sdk.InterstitialHidden, [this](const std::string&) {
        // An interstitial has no reward to miss, so closing it counts as watched: success gets
        // true, then completion follows. The next load comes last, to replace the advert just used
        // up.
        Fire(InterstitialSuccessCallback, true);
        Fire(InterstitialCompleteCallback);
        LoadInterstitial();
    });
    _subscriptions.emplace_back(sdk.InterstitialDisplayFailed,
                                [this](const std::string&, const std::string& error) {
                                    Log("Interstitial failed to display: " + error);
                                    Fire(InterstitialFailCallback);
                                    Fire(InterstitialCompleteCallback);
                                    LoadInterstitial();
                                });
}

void ApplovinAdAdapter::SubscribeRewardedEvents() {
    MediationSdk& sdk = *_sdk;
    _subscriptions.emplace_back(sdk.RewardedLoaded, [this](const std::string&) {
        Log("Rewarded loaded");
        _rewardedRetryAttempt = 0;
    });
    _subscriptions.emplace_back(sdk.RewardedLoadFailed, [this](const std::string&, const std::string& error) {
        Log("Fail to load Rewarded: " + error);
        // Rewarded adverts count their failures apart from interstitials, so trouble with one kind
        // does not lengthen the other's wait.
        ++_rewardedRetryAttempt;
        Invoke(RetryDelay(_rewardedRetryAttempt), [this] { LoadRewardedAd(); });
    });
    _subscriptions.emplace_back(sdk.RewardedDisplayFailed,
                                [this](const std::string&, const std::string& error) {
                                    Log("Failed to display Rewarded: " + error);
                                    Fire(RewardedCompleteCallback);
                                    LoadRewardedAd();
                                });
    _subscriptions.emplace_back(sdk.RewardedDisplayed, [this](const std::string&) {
        Log("Rewarded started");
        Fire(RewardedStartedCallback);
    });
    _subscriptions.emplace_back(sdk.RewardedClicked, [this](const std::string&) { Log("Rewarded clicked"); });
    _subscriptions.emplace_back(sdk.RewardedHidden, [this](const std::string&) {
        Log("Rewarded dismissed");
        // The flag tells a watched advert from one closed early, so this relies on
        // RewardedReceivedReward arriving before RewardedHidden. The outcome is reported first,
        // completion second.
        Fire(_isRewarded ? RewardedSuccessCallback : RewardedDismissCallback);
        Fire(RewardedCompleteCallback);
        LoadRewardedAd();
    });
    _subscriptions.emplace_back(sdk.RewardedReceivedReward, [this](const std::string&) {
        Log("Rewarded Received Reward");
        _isRewarded = true;
    });
}

void ApplovinAdAdapter::SubscribeBannerEvents() {
    MediationSdk& sdk = *_sdk;
    _subscriptions.emplace_back(sdk.BannerClicked,
                                [this](const std::string&) { Fire(BannerClickedCallback); });
    _subscriptions.emplace_back(sdk.BannerLoaded, [this](const std::string&) { Fire(BannerLoadedCallback); });
    // A failed banner is only reported, with no retry from here; SimulatedMediationNetwork
    // schedules its own.
    _subscriptions.emplace_back(sdk.BannerLoadFailed, [this](const std::string&, const std::string&) {
        Fire(BannerLoadFailedCallback);
    });
}

bool ApplovinAdAdapter::OnShowInterstitial() {
    // A true result means only that the advert was requested. A later display failure still
    // reaches the caller through InterstitialFailCallback.
    if (_sdk && _sdk->IsInterstitialReady(_interstitialAdUnitId)) {
        _sdk->ShowInterstitial(_interstitialAdUnitId);
        Log("Interstitial is ready");
        return true;
    }
    Fire(InterstitialCompleteCallback);
    Fire(InterstitialFailCallback);
    Log("Interstitial is not ready");
    return false;
}

bool ApplovinAdAdapter::OnShowRewarded() {
    // Cleared for each request, or the reward of an earlier advert would turn an early close of
    // this one into a success.
    _isRewarded = false;
    if (_sdk && _sdk->IsRewardedAdReady(_rewardedAdUnitId)) {
        _sdk->ShowRewardedAd(_rewardedAdUnitId);
        Log("Rewarded is ready");
        return true;
    }
    Log("Rewarded is not ready");
    Fire(RewardedCompleteCallback);
    Fire(RewardedFailCallback);
    return false;
}

bool ApplovinAdAdapter::OnShowBanner() {
    if (_sdk) _sdk->ShowBanner(_bannerAdUnitId);
    return true;
}

bool ApplovinAdAdapter::OnHideBanner() {
    if (_sdk) _sdk->HideBanner(_bannerAdUnitId);
    return true;
}

}  // namespace Tessel::Advertisement
