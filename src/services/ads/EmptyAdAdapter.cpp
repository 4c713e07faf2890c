/*
 * Stands in for an ad network by firing the facade's callbacks itself. Each show request for an
 * advert copies its callbacks, then either refuses at once or passes the outcome to Answer, which
 * runs it immediately or after a delay. _settings decides availability, outcome and delay.
 */
#include "services/ads/EmptyAdAdapter.h"

namespace Tessel::Advertisement {

void EmptyAdAdapter::OnInitialize() {
    Log("Initialize");
    Fire(InitializeCallback);
}

// With a delay of 0 the callbacks have already run when the show method returns true; with a
// positive delay they come after it.
void EmptyAdAdapter::Answer(std::function<void()> answer) {
    if (_settings.answerDelay > 0)
        Invoke(_settings.answerDelay, std::move(answer));
    else
        answer();
}

bool EmptyAdAdapter::OnShowInterstitial() {
    Log("Show interstitial");
    // The answer uses this request's callbacks even if another request replaces them meanwhile.
    auto success = InterstitialSuccessCallback;
    auto fail = InterstitialFailCallback;
    auto completion = InterstitialCompleteCallback;
    auto started = InterstitialStartedCallback;
    if (!IsInterstitialAvailable()) {
        // Nothing was shown, so nothing is reported as started.
        Fire(fail);
        Fire(completion);
        return false;
    }
    // Read now, so a Configure during the delay does not change this request's outcome. With
    // closesWithoutReward set, the success callback still fires, but with false.
    const bool watched = !_settings.closesWithoutReward;
    Answer([=] {
        Fire(started);
        Fire(success, watched);
        Fire(completion);
    });
    return true;
}

bool EmptyAdAdapter::OnShowRewarded() {
    Log("Show rewarded");
    auto success = RewardedSuccessCallback;
    auto dismiss = RewardedDismissCallback;
    auto fail = RewardedFailCallback;
    auto completion = RewardedCompleteCallback;
    auto started = RewardedStartedCallback;
    if (!IsRewardedAvailable()) {
        // Same order as ApplovinAdAdapter when no rewarded advert is ready: completion first, then
        // fail.
        Fire(completion);
        Fire(fail);
        return false;
    }
    const bool rewarded = !_settings.closesWithoutReward;
    Answer([=] {
        Fire(started);
        Fire(rewarded ? success : dismiss);
        Fire(completion);
    });
    return true;
}

bool EmptyAdAdapter::OnShowBanner() {
    Log("Show banner");
    return IsInterstitialAvailable();
}

bool EmptyAdAdapter::OnHideBanner() {
    Log("Hide banner");
    return IsInterstitialAvailable();
}

}  // namespace Tessel::Advertisement
