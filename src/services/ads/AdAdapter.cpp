/*
 * Moves the caller's callbacks into the adapter's members and then calls the derived class's hook,
 * whose result is returned unchanged. Storing comes first because a hook may answer before it
 * returns, and would otherwise fire the callbacks of the previous request.
 */
#include "services/ads/AdAdapter.h"

#include "platform/Log.h"

namespace Tessel::Advertisement {

void AdAdapter::Initialize(Callback initCallback) {
    InitializeCallback = std::move(initCallback);
    OnInitialize();
}

bool AdAdapter::ShowInterstitial(WatchedCallback successCallback, Callback failCallback, Callback completionCallback,
                                 Callback videoStartedCallback) {
    // All four slots are overwritten, even by an empty function, so no callback of an earlier
    // interstitial can fire for this one; Fire skips empty slots.
    InterstitialSuccessCallback = std::move(successCallback);
    InterstitialFailCallback = std::move(failCallback);
    InterstitialCompleteCallback = std::move(completionCallback);
    InterstitialStartedCallback = std::move(videoStartedCallback);
    return OnShowInterstitial();
}

bool AdAdapter::ShowRewarded(Callback successCallback, Callback dismissCallback, Callback failCallback,
                             Callback completionCallback, Callback videoStartedCallback) {
    RewardedSuccessCallback = std::move(successCallback);
    RewardedDismissCallback = std::move(dismissCallback);
    RewardedFailCallback = std::move(failCallback);
    RewardedCompleteCallback = std::move(completionCallback);
    RewardedStartedCallback = std::move(videoStartedCallback);
    return OnShowRewarded();
}

bool AdAdapter::ShowBanner(Callback bannerLoaded, Callback bannerLoadFailed, Callback bannerClicked) {
    BannerLoadedCallback = std::move(bannerLoaded);
    BannerLoadFailedCallback = std::move(bannerLoadFailed);
    BannerClickedCallback = std::move(bannerClicked);
    return OnShowBanner();
}

bool AdAdapter::HideBanner() { return OnHideBanner(); }

void AdAdapter::Log(const std::string& message) const {
    // Only these progress lines obey the debug flag; Err logs whatever its value.
    if (_isDebugEnabled) Platform::Log::Info(ClassName(), message);
}

void AdAdapter::Err(const std::string& message) const { Platform::Log::Error(ClassName(), message); }

}  // namespace Tessel::Advertisement
