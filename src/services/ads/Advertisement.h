#pragma once
// The one way the game shows adverts: interstitials (rationed by level, by a count
// of refused requests and by a cooldown), rewarded adverts and the banner. It mutes
// the music while a full-screen advert plays, reports every advert to analytics
// and hands the work to the adapter chosen at creation.
//
// Every request ends by invoking its completion callback exactly once, and its
// outcome (success, or fail) at most once, whatever the adapter does: also when no
// adapter exists, when the adapter refuses, and when an advert of the same kind is
// still on screen (the new request is refused, so the shown one keeps its callbacks).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/Singleton.h"
#include "services/ads/AdAdapter.h"
#include "services/ads/AdvType.h"
#include "services/ads/AdvertisementSettings.h"

namespace Platform {
class Preferences;
}

namespace Tessel::Advertisement {

class Advertisement final : public Tessel::Extensions::Singleton<Advertisement> {
public:
    using Callback = std::function<void()>;
    using WatchedCallback = std::function<void(bool watched)>;

    struct Adapters {
        AdAdapter* Adapter = nullptr;
        AdvType Type = AdvType::Empty;
    };

    // The music switch of the settings screen; the mute after an advert follows it.
    static constexpr const char* MUSIC_VOLUME_KEY = "MusicVolume";

    // Scene set-up, before the component wakes.
    void AddAdapter(AdAdapter& adapter, AdvType type) { _adapters.push_back({&adapter, type}); }
    void Configure(const AdvertisementSettings& settings);
    // Whether the device can reach the network, reported with every advert event
    // (the app info's answer unless set).
    void SetReachability(std::function<bool()> reachability) { _reachability = std::move(reachability); }

    void TryShowInterstitial(Callback act, const std::string& placement, int levelNum);
    void ShowInterstitial(WatchedCallback successCallback, Callback failCallback, Callback completionCallback,
                          const std::string& inGamePlacement);
    void ShowRewardedVideo(Callback successCallback, Callback failCallback, Callback completionCallback,
                           const std::string& inGamePlacement);
    void ShowBanner(const std::string& inGamePlacement);
    void HideBanner();

    bool IsInterstitialAvailable() const { return _currentAdapter && _currentAdapter->IsInterstitialAvailable(); }
    bool IsRewardedAvailable() const { return _currentAdapter && _currentAdapter->IsRewardedAvailable(); }
    // True once the adapter reported itself started; at once when there is no
    // usable adapter (adverts are off then, and every request is refused).
    bool IsInitialized() const { return _isInitialized; }

    AdAdapter* CurrentAdapter() const { return _currentAdapter; }
    AdAdapter* CurrentBannerAd() const { return _currentBannerAd; }
    const std::string& BannerPlacement() const { return _bannerPlacement; }
    int InterstitialRequestsCount() const { return _interstitialRequestsCount; }
    float LastInterstitialShowingTimestamp() const { return _lastInterstitialShowingTimestamp; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;

private:
    struct Request;

    void OnAdapterInitialized() { _isInitialized = true; }
    float GameClock() const;
    void MuteMusic();
    void RestoreMusic();
    bool IsMusicEnabled();
    void SendAdEvent(const char* eventName, const char* adType, const std::string& placement,
                     const char* result) const;

    std::vector<Adapters> _adapters;
    int _startShowingAfterLevel = 2;
    int _showAfterClicks = 3;
    float _cooldownAfterShowingAnyAd = 30;
    bool _enableEmptyAdapter = false;
    bool _isForceSetupAdapter = false;
    AdvType _forceSetupAdapter = AdvType::Empty;

    AdAdapter* _currentBannerAd = nullptr;
    std::string _bannerPlacement;
    int _interstitialRequestsCount = 0;
    float _lastInterstitialShowingTimestamp = 0;
    AdAdapter* _currentAdapter = nullptr;
    std::map<AdvType, AdAdapter*> _adsAdapters;
    bool _isInitialized = false;

    // The full-screen request of each kind still waiting for its completion.
    std::shared_ptr<Request> _pendingInterstitial;
    std::shared_ptr<Request> _pendingRewarded;

    std::function<bool()> _reachability;
    Platform::Preferences* _preferences = nullptr;
};

}  // namespace Tessel::Advertisement
