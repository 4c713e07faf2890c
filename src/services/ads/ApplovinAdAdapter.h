#pragma once
// The adapter of the shipped configuration: it drives the ad mediation SDK. It
// starts the SDK, asks for the player's consent on the privacy view when the SDK
// or the network state calls for it, starts attribution once consent is settled,
// keeps one interstitial and one rewarded advert loading or loaded at all times
// (a failed load is retried after 2, 4, 8, ... seconds), shows adverts and the
// banner on request, and turns the SDK's events into the facade's callbacks.
#include <string>
#include <vector>

#include "platform/Event.h"
#include "services/ads/AdAdapter.h"
#include "services/ads/AdvertisementSettings.h"

class UIPrivacyView;

namespace Platform {
class AppInfo;
class Preferences;
}  // namespace Platform

namespace Tessel::Advertisement {

class MediationSdk;

class ApplovinAdAdapter final : public AdAdapter {
public:
    ApplovinAdAdapter() { SetTicks(false, false); }

    // Scene set-up, before the component wakes.
    void Configure(const MediationSettings& settings);
    void SetSdk(MediationSdk* sdk) { _sdk = sdk; }
    void SetPrivacyView(UIPrivacyView* view) { _privacyView = view; }

    bool IsInterstitialAvailable() const override;
    bool IsRewardedAvailable() const override;
    bool IsInitialized() const { return _isInitialized; }

    bool ConsentWasAccepted();
    void SetConsentWasAccepted(bool accepted);

    int InterstitialRetryAttempt() const { return _interstitialRetryAttempt; }
    int RewardedRetryAttempt() const { return _rewardedRetryAttempt; }
    const std::string& InterstitialAdUnitId() const { return _interstitialAdUnitId; }
    const std::string& RewardedAdUnitId() const { return _rewardedAdUnitId; }
    const std::string& BannerAdUnitId() const { return _bannerAdUnitId; }

    void LoadInterstitial();
    void LoadRewardedAd();

    void Inject(Platform::Container& container) override;

protected:
    void OnInitialize() override;
    bool OnShowInterstitial() override;
    bool OnShowBanner() override;
    bool OnHideBanner() override;
    bool OnShowRewarded() override;

private:
    void ChooseAdUnits();
    void OnSdkInitialized(ConsentDialogState state);
    void OnConsentAccepted();
    void StartAttribution();
    void SubscribeInterstitialEvents();
    void SubscribeRewardedEvents();
    void SubscribeBannerEvents();
    // Seconds before the n-th consecutive failed load is tried again: 2 to the power n.
    static float RetryDelay(int attempt);
    Platform::Preferences& Prefs();
    Platform::AppInfo& App();

    bool _isAlwaysShowCustomConsentDialog = false;
    UIPrivacyView* _privacyView = nullptr;
    std::string _sdkKey;
    std::string _androidInterstitialAdUnitId, _androidRewardedAdUnitId, _androidBannerAdUnitId;
    std::string _iosInterstitialAdUnitId, _iosRewardedAdUnitId, _iosBannerAdUnitId;
    std::array<float, 4> _bannerBackgroundColor{1, 1, 1, 1};
    std::string _interstitialAdUnitId, _rewardedAdUnitId, _bannerAdUnitId;
    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;
    bool _isRewarded = false;
    bool _isInitialized = false;

    MediationSdk* _sdk = nullptr;
    Platform::Preferences* _preferences = nullptr;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Tessel::Advertisement
