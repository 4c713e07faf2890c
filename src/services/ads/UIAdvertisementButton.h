#pragma once
// Sits on every button that starts an advert and keeps it clickable only while an
// advert of its kind is ready. Each time its object becomes active it looks again;
// when no advert is ready it locks the button and, unless told not to wait, checks
// every frame and unlocks it in the first frame one is. The lock is the button's
// wait state, so the screen's own locking (while a request runs) stays apart.
#include "platform/Component.h"
#include "platform/Routine.h"

class UIButton;

namespace Tessel::Advertisement {

class Advertisement;

class UIAdvertisementButton final : public Platform::Component {
public:
    enum class AdType { Rewarded = 0, Interstitial = 1 };

    explicit UIAdvertisementButton(AdType adType = AdType::Rewarded, bool isWaitForAdsInitialization = true)
        : _adType(adType), _isWaitForAdsInitialization(isWaitForAdsInitialization) {
        SetTicks(false, false);
    }

    // Scene set-up: the button to lock when it is not on this object.
    void SetButton(UIButton* button) { _button = button; }

    bool IsAdAvailable() const;
    void Refresh();
    void Enable() { ToggleInteraction(true); }
    void Disable() { ToggleInteraction(false); }
    void ToggleInteraction(bool isActive);
    bool IsWaiting() const;

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    // No longer an advert's button: the lock of the wait goes with it.
    void OnDisable() override { Enable(); }

private:
    Platform::Routine WaitForLoading();

    AdType _adType;
    bool _isWaitForAdsInitialization;
    Advertisement* _advertisement = nullptr;
    UIButton* _button = nullptr;
    Platform::RoutineHandle _waitingForLoadingRoutine = 0;
};

}  // namespace Tessel::Advertisement
