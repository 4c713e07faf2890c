#include "services/ads/UIAdvertisementButton.h"

#include "platform/Container.h"
#include "services/ads/Advertisement.h"
#include "ui/toolkit/UIButton.h"

namespace Tessel::Advertisement {

void UIAdvertisementButton::Inject(Platform::Container& container) {
    _advertisement = container.Resolve<Advertisement>();
}

void UIAdvertisementButton::Awake() {
    if (!_button) _button = GetComponent<UIButton>();
}

bool UIAdvertisementButton::IsAdAvailable() const {
    const Advertisement* ads = _advertisement ? _advertisement : Advertisement::Instance();
    if (!ads) return false;
    return _adType == AdType::Interstitial ? ads->IsInterstitialAvailable() : ads->IsRewardedAvailable();
}

// The wait state, not the interactable flag: the screen that owns the button locks
// and unlocks it for its own reasons, and neither must undo the other.
void UIAdvertisementButton::ToggleInteraction(bool isActive) {
    if (_button) _button->SetWaiting(!isActive);
}

bool UIAdvertisementButton::IsWaiting() const { return IsRoutineRunning(_waitingForLoadingRoutine); }

void UIAdvertisementButton::Refresh() {
    if (IsAdAvailable()) {
        Enable();
        return;
    }
    Disable();
    if (!_isWaitForAdsInitialization) return;
    StopRoutine(_waitingForLoadingRoutine);
    _waitingForLoadingRoutine = StartRoutine(WaitForLoading());
}

Platform::Routine UIAdvertisementButton::WaitForLoading() {
    co_await Platform::WaitUntil{[this] { return IsAdAvailable(); }};
    Enable();
}

}  // namespace Tessel::Advertisement
