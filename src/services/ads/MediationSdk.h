#pragma once
// The ad mediation SDK as the mediation adapter drives it: start-up with a key,
// one interstitial and one rewarded unit loaded and shown by id, a banner, the
// player's consent and a debugger. Answers arrive later, on the main thread,
// through the events below; every event names the ad unit it is about, failures
// also carry the network's reason.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Event.h"

namespace Tessel::Advertisement {

// Whether consent rules apply to the player, as the SDK works it out at start.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

constexpr std::string_view ConsentDialogStateName(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Unknown:
            return "Unknown";
        case ConsentDialogState::Applies:
            return "Applies";
        case ConsentDialogState::DoesNotApply:
            return "DoesNotApply";
    }
    return "?";
}

constexpr std::optional<ConsentDialogState> ParseConsentDialogState(std::string_view name) {
    for (auto state :
         {ConsentDialogState::Unknown, ConsentDialogState::Applies, ConsentDialogState::DoesNotApply})
        if (ConsentDialogStateName(state) == name) return state;
    return std::nullopt;
}

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

enum class BannerPosition { BottomCenter };

class MediationSdk {
public:
    using UnitEvent = Platform::Event<const std::string& /*adUnitId*/>;
    using UnitErrorEvent = Platform::Event<const std::string& /*adUnitId*/, const std::string& /*error*/>;

    virtual ~MediationSdk() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;

    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const std::array<float, 4>& color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    virtual void ShowMediationDebugger() = 0;

    Platform::Event<const SdkConfiguration&> SdkInitialized;

    UnitEvent InterstitialLoaded;
    UnitErrorEvent InterstitialLoadFailed;
    UnitEvent InterstitialDisplayed;
    UnitErrorEvent InterstitialDisplayFailed;
    UnitEvent InterstitialHidden;
    UnitEvent InterstitialClicked;

    UnitEvent RewardedLoaded;
    UnitErrorEvent RewardedLoadFailed;
    UnitErrorEvent RewardedDisplayFailed;
    UnitEvent RewardedDisplayed;
    UnitEvent RewardedClicked;
    UnitEvent RewardedHidden;
    UnitEvent RewardedReceivedReward;

    UnitEvent BannerClicked;
    UnitEvent BannerLoaded;
    UnitErrorEvent BannerLoadFailed;
};

}  // namespace Tessel::Advertisement
