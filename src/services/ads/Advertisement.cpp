/*
 * Runs advert requests against one adapter picked in Awake and turns its answers into analytics
 * events, music changes and caller callbacks. TryShowInterstitial applies the rationing, mutes the
 * music and goes on to ShowInterstitial; ShowRewardedVideo is not rationed and does its own
 * muting. Each full-screen request has a Request whose flags are shared by the callbacks wrapped
 * with Once. The last accepted request of each kind stays in a pending pointer, which tells later
 * calls whether an advert is still up. Adapters and the adapter choice must be set before Awake,
 * which reads them once.
 */
#include "services/ads/Advertisement.h"

#include <fmt/format.h>

#include "platform/AppInfo.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "services/analytics/Analytic.h"
#include "services/analytics/AnalyticsCatalogue.h"
#include "services/settings/UISettings.h"

namespace Tessel::Advertisement {

// One full-screen request: its outcome and its completion reach the caller once each.
struct Advertisement::Request {
    // Shared by success, dismissal and failure, so whichever arrives first silences the others.
    bool outcomeDelivered = false;
    // Also marks the advert as over: a pending request with this flag set no longer blocks a new
    // one of its kind.
    bool completed = false;
};

namespace {

constexpr const char* INTERSTITIAL = "interstitial";
constexpr const char* REWARDED = "rewarded";

// Wraps `callback` so that it runs only for the first outcome of the request.
template <class... Args>
std::function<void(Args...)> Once(const std::shared_ptr<void>& request, bool& delivered,
                                  std::function<void(Args...)> callback) {
    // `delivered` refers to a flag inside the Request, so the lambda holds `request` by value to
    // keep that flag alive after the show method has returned. The flag is set before the callback
    // runs, so a callback that leads back here does not run twice.
    return [request, &delivered, callback = std::move(callback)](Args... args) {
        if (delivered) return;
        delivered = true;
        if (callback) callback(args...);
    };
}

}  // namespace

void Advertisement::Configure(const AdvertisementSettings& settings) {
    _startShowingAfterLevel = settings.startShowingAfterLevel;
    _showAfterClicks = settings.showAfterClicks;
    _cooldownAfterShowingAnyAd = settings.cooldownAfterShowingAnyAd;
    _enableEmptyAdapter = settings.enableEmptyAdapter;
    _isForceSetupAdapter = settings.isForceSetupAdapter;
    _forceSetupAdapter = settings.forceSetupAdapter;
}

void Advertisement::Inject(Platform::Container& container) { _preferences = container.Resolve<Platform::Preferences>(); }

void Advertisement::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;
    SetTicks(false, false);
    for (const Adapters& entry : _adapters) {
        if (!entry.Adapter) {
            Platform::Log::Error(ClassName(), fmt::format("Adapter {} is not set", AdvTypeName(entry.Type)));
            continue;
        }
        if (!_adsAdapters.emplace(entry.Type, entry.Adapter).second)
            Platform::Log::Error(ClassName(),
                                 fmt::format("Adapter {} is listed twice; the first is used", AdvTypeName(entry.Type)));
    }
    // The empty adapter wins over a forced one: with both flags set and Applovin forced, Empty is
    // still chosen. Applovin is the choice when neither flag is set.
    AdvType chosen = _enableEmptyAdapter ? AdvType::Empty
                     : _isForceSetupAdapter ? _forceSetupAdapter
                                            : AdvType::Applovin;
    auto it = _adsAdapters.find(chosen);
    if (it == _adsAdapters.end()) {
        // Without an adapter every request is refused at once, so callers still go
        // on; the facade counts as started, or whoever waits for it would wait forever.
        Platform::Log::Error(ClassName(), fmt::format("No adapter {}; adverts are off", AdvTypeName(chosen)));
        OnAdapterInitialized();
        return;
    }
    _currentAdapter = it->second;
    // The adapter keeps this callback and may answer much later, so the callback goes through a
    // Ref that it tests first, not through a bare `this`.
    Platform::Ref<Advertisement> self(this);
    _currentAdapter->Initialize([self] {
        if (self) self->OnAdapterInitialized();
    });
}

float Advertisement::GameClock() const { return GetTime().GameTime(); }

bool Advertisement::IsMusicEnabled() {
    // Falls back to the engine's service when Inject has not supplied the preferences, and keeps
    // the pointer for later calls.
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return UISettings::IsMusicEnabled(*_preferences);
}

void Advertisement::MuteMusic() { GetEngine().Service<Platform::AudioService>().Get().SetPlaylistMuted(true); }

void Advertisement::RestoreMusic() {
    // A request refused while another advert plays must not bring the music back under it.
    const bool playing = (_pendingInterstitial && !_pendingInterstitial->completed) ||
                         (_pendingRewarded && !_pendingRewarded->completed);
    if (playing) return;
    // The mute follows the player's current setting, not the state before the advert, so music
    // switched off in the settings stays off afterwards.
    GetEngine().Service<Platform::AudioService>().Get().SetPlaylistMuted(!IsMusicEnabled());
}

void Advertisement::SendAdEvent(const char* eventName, const char* adType, const std::string& placement,
                                const char* result) const {
    const bool connection = _reachability ? _reachability() : GetEngine().Service<Platform::AppInfo>().IsNetworkReachable();
    Analytic::Send(eventName, Analytic::Pairs{{AnalyticsKeys::AD_TYPE, std::string(adType)},
                                              {AnalyticsKeys::PLACEMENT, placement},
                                              {AnalyticsKeys::RESULT, std::string(result)},
                                              {AnalyticsKeys::CONNECTION, connection}});
}

void Advertisement::TryShowInterstitial(Callback act, const std::string& placement, int levelNum) {
    auto finish = [act = std::move(act)] {
        if (act) act();
    };
    // Both conditions must be passed, and a request refused by either one counts. With the
    // defaults 2 and 3, requests at levels 1, 2 and 3 raise the count to 3; the one at level 4 is
    // the first to reach the cooldown check. `act` runs at once on a refusal, so the game goes on
    // without an advert.
    if (levelNum <= _startShowingAfterLevel || _interstitialRequestsCount < _showAfterClicks) {
        ++_interstitialRequestsCount;
        finish();
        return;
    }
    // A refusal here leaves the count alone, so the next request needs only the cooldown to have
    // passed. The timestamp starts at 0, so with a cooldown of 30 a request at game time 12 is
    // refused too.
    if (GameClock() - _lastInterstitialShowingTimestamp < _cooldownAfterShowingAnyAd) {
        finish();
        return;
    }
    MuteMusic();
    Platform::Ref<Advertisement> self(this);
    ShowInterstitial(
        [self](bool) {
            if (!self) return;
            // Only a delivered outcome restarts the cooldown and the count, even when the advert
            // was not watched to the end. After a failure both stay as they are, and the next
            // request may try again at once.
            self->_lastInterstitialShowingTimestamp = self->GameClock();
            self->_interstitialRequestsCount = 0;
        },
        nullptr,
        [self, finish] {
            if (self) self->RestoreMusic();
            finish();
        },
        placement);
}

void Advertisement::ShowInterstitial(WatchedCallback successCallback, Callback failCallback,
                                     Callback completionCallback, const std::string& inGamePlacement) {
    auto request = std::make_shared<Request>();
    Request& state = *request;
    auto fail = Once<>(request, state.outcomeDelivered, std::move(failCallback));
    auto completion = Once<>(request, state.completed, std::move(completionCallback));
    // Has to be worked out before the pending pointer changes. A refused request is never stored
    // there, so the advert on screen remains the one that later calls check.
    const bool busy = _pendingInterstitial && !_pendingInterstitial->completed;
    if (!_currentAdapter || busy) {
        SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, INTERSTITIAL, inGamePlacement, "not_available");
        Platform::Log::Error(ClassName(), busy ? "Can't show interstitial ad: another one is on screen"
                                               : "Can't show interstitial ad");
        fail();
        completion();
        return;
    }
    // Stored before the adapter is called, because the adapter may answer inside that call, and a
    // request made from such an answer must already see this one as pending.
    _pendingInterstitial = request;
    Platform::Ref<Advertisement> self(this);
    auto success = Once<bool>(request, state.outcomeDelivered,
                              WatchedCallback([self, inGamePlacement, successCallback](bool watched) {
                                  if (self)
                                      self->SendAdEvent(AnalyticsEvents::VIDEO_ADS_WATCH, INTERSTITIAL,
                                                        inGamePlacement, watched ? "watched" : "canceled");
                                  if (successCallback) successCallback(watched);
                              }));
    auto started = [self, inGamePlacement] {
        if (self) self->SendAdEvent(AnalyticsEvents::VIDEO_ADS_STARTED, INTERSTITIAL, inGamePlacement, "start");
    };
    // The adapter gets copies, so `fail` and `completion` can still be called below; if it has
    // already answered, the shared flags turn those calls into no-ops.
    const bool shown = _currentAdapter->ShowInterstitial(success, fail, completion, started);
    if (shown) {
        SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, INTERSTITIAL, inGamePlacement, "success");
        return;
    }
    SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, INTERSTITIAL, inGamePlacement, "not_available");
    Platform::Log::Error(ClassName(), "Can't show interstitial ad");
    // A refusing adapter should have answered; make sure the caller is not left waiting.
    fail();
    // This also sets `completed`; otherwise the refused request would stay pending and block the
    // next interstitial.
    completion();
}

void Advertisement::ShowRewardedVideo(Callback successCallback, Callback failCallback, Callback completionCallback,
                                      const std::string& inGamePlacement) {
    auto request = std::make_shared<Request>();
    Request& state = *request;
    Platform::Ref<Advertisement> self(this);
    // failCallback is copied, not moved, because the dismissal below needs it as well.
    auto fail = Once<>(request, state.outcomeDelivered, failCallback);
    auto completion = Once<>(request, state.completed, Callback([self, completionCallback] {
                                 // Once has already set `completed` by now, so RestoreMusic does
                                 // not take this request for one still playing.
                                 if (self) self->RestoreMusic();
                                 if (completionCallback) completionCallback();
                             }));
    // Muting comes before the busy check, so each refusal below must run `completion` to undo it.
    // When another advert is up, RestoreMusic leaves the music muted.
    MuteMusic();
    const bool busy = _pendingRewarded && !_pendingRewarded->completed;
    if (!_currentAdapter || busy) {
        SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, REWARDED, inGamePlacement, "not_available");
        Platform::Log::Error(ClassName(), busy ? "Cant show rewarded ad: another one is on screen"
                                               : "Cant show rewarded ad");
        // Completion comes before failure here, the reverse of ShowInterstitial, so the music is
        // settled by the time failCallback runs.
        completion();
        fail();
        return;
    }
    _pendingRewarded = request;
    auto success = Once<>(request, state.outcomeDelivered, Callback([self, inGamePlacement, successCallback] {
                              if (self) {
                                  self->SendAdEvent(AnalyticsEvents::VIDEO_ADS_WATCH, REWARDED, inGamePlacement,
                                                    "watched");
                                  // A rewarded advert that was watched also starts the
                                  // interstitial cooldown, but leaves the request count unchanged.
                                  self->_lastInterstitialShowingTimestamp = self->GameClock();
                              }
                              if (successCallback) successCallback();
                          }));
    // The caller sees a dismissal as a failure; only the "canceled" event tells them apart. If
    // success came first, a later dismissal is dropped and sends no event.
    auto dismiss = Once<>(request, state.outcomeDelivered, Callback([self, inGamePlacement, failCallback] {
                              if (self)
                                  self->SendAdEvent(AnalyticsEvents::VIDEO_ADS_WATCH, REWARDED, inGamePlacement,
                                                    "canceled");
                              if (failCallback) failCallback();
                          }));
    auto started = [self, inGamePlacement] {
        if (self) self->SendAdEvent(AnalyticsEvents::VIDEO_ADS_STARTED, REWARDED, inGamePlacement, "start");
    };
    const bool shown = _currentAdapter->ShowRewarded(success, dismiss, fail, completion, started);
    if (shown) {
        SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, REWARDED, inGamePlacement, "success");
        return;
    }
    SendAdEvent(AnalyticsEvents::VIDEO_ADS_AVAILABLE, REWARDED, inGamePlacement, "not_available");
    Platform::Log::Error(ClassName(), "Cant show rewarded ad");
    completion();
    fail();
}

void Advertisement::ShowBanner(const std::string& inGamePlacement) {
    // The old banner is hidden through the adapter that showed it, before the pointer moves to the
    // current one.
    if (_currentBannerAd) _currentBannerAd->HideBanner();
    _currentBannerAd = _currentAdapter;
    _bannerPlacement = inGamePlacement;
    if (!_currentBannerAd) {
        Platform::Log::Error(ClassName(), "Can't show banner: no adapter");
        return;
    }
    _currentBannerAd->ShowBanner([] {}, [] {}, [] {});
}

void Advertisement::HideBanner() {
    if (_currentBannerAd) _currentBannerAd->HideBanner();
    // Cleared so that a second HideBanner does nothing; the placement text stays until the next
    // ShowBanner.
    _currentBannerAd = nullptr;
}

}  // namespace Tessel::Advertisement
