#pragma once
// The rate prompt's screen: a star slider, a rate button and a close button. It
// shows its view when the prompt is requested and hides it when the prompt closes.
// The slider holds whole stars: a value between is rounded up, and the rate
// button can be pressed only once at least one star is chosen.
#include "platform/Component.h"
#include "platform/Event.h"

class UIButton;
class UISlider;
class UIView;

namespace Tessel::Rate {

class RateUs;

class UIRateUs final : public Platform::Component {
public:
    UIRateUs() { SetTicks(false, false); }

    // Scene set-up, before the component wakes.
    void SetButtons(UIButton* rateButton, UIButton* closeButton) {
        _rateButton = rateButton;
        _closeButton = closeButton;
    }

    void OnRateClick();
    void OnCloseClick();
    UISlider* Slider() const { return _slider; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnSliderChanged(float value);
    void ShowEstimateOnOpen();

    UIButton* _rateButton = nullptr;
    UIButton* _closeButton = nullptr;
    UISlider* _slider = nullptr;
    UIView* _view = nullptr;
    RateUs* _rateUs = nullptr;
    bool _subscribed = false;
    bool _adjusting = false;  // the slider is being set to whole stars

    Platform::Subscription _sliderChanged;
    Platform::Subscription _requested;
    Platform::Subscription _closed;
    Platform::Subscription _rateClick;
    Platform::Subscription _closeClick;
};

}  // namespace Tessel::Rate
