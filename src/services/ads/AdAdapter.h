#pragma once
// The base of every ad network adapter. A request stores its callbacks (replacing
// those of the previous request of the same kind) and hands over to the network;
// the network's answers come back through the stored callbacks.
#include <functional>
#include <string>

#include "platform/Component.h"

namespace Tessel::Advertisement {

class AdAdapter : public Platform::Component {
public:
    using Callback = std::function<void()>;
    using WatchedCallback = std::function<void(bool watched)>;

    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsRewardedAvailable() const = 0;

    void Initialize(Callback initCallback);
    bool ShowInterstitial(WatchedCallback successCallback, Callback failCallback, Callback completionCallback,
                          Callback videoStartedCallback);
    bool ShowRewarded(Callback successCallback, Callback dismissCallback, Callback failCallback,
                      Callback completionCallback, Callback videoStartedCallback);
    bool ShowBanner(Callback bannerLoaded, Callback bannerLoadFailed, Callback bannerClicked);
    bool HideBanner();

    void SetDebugEnabled(bool enabled) { _isDebugEnabled = enabled; }

    Callback InitializeCallback;
    WatchedCallback InterstitialSuccessCallback;
    Callback InterstitialFailCallback;
    Callback InterstitialCompleteCallback;
    Callback InterstitialStartedCallback;
    Callback RewardedSuccessCallback;
    Callback RewardedDismissCallback;
    Callback RewardedFailCallback;
    Callback RewardedCompleteCallback;
    Callback RewardedStartedCallback;
    Callback BannerLoadedCallback;
    Callback BannerLoadFailedCallback;
    Callback BannerClickedCallback;

protected:
    friend class Advertisement;

    virtual void OnInitialize() = 0;
    virtual bool OnShowInterstitial() = 0;
    virtual bool OnShowBanner() = 0;
    virtual bool OnHideBanner() = 0;
    virtual bool OnShowRewarded() = 0;

    void Log(const std::string& message) const;
    void Err(const std::string& message) const;

    // Calls a stored callback if set. It runs on a copy, so a callback that makes a
    // new request (replacing the stored one) does not destroy itself mid-call.
    static void Fire(const Callback& callback) {
        if (Callback copy = callback) copy();
    }
    static void Fire(const WatchedCallback& callback, bool watched) {
        if (WatchedCallback copy = callback) copy(watched);
    }

    bool _isDebugEnabled = true;
};

}  // namespace Tessel::Advertisement
