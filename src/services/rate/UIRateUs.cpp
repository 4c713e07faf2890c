/*
 * Connects the prompt's slider, buttons and view to RateUs. Clicks go to Rate or Close, and the
 * view follows the Requested and Closed events instead of hiding itself on a click. Slider changes
 * pass through OnSliderChanged, which keeps the value whole and the rate button in step with it.
 */
#include "services/rate/UIRateUs.h"

#include <cmath>

#include "platform/Container.h"
#include "platform/Log.h"
#include "services/rate/RateUs.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIView.h"

namespace Tessel::Rate {

void UIRateUs::Inject(Platform::Container& container) { _rateUs = container.Require<RateUs>(ClassName()); }

void UIRateUs::Awake() {
    const std::vector<UISlider*> sliders = GetComponentsInChildren<UISlider>(true);
    _slider = sliders.empty() ? nullptr : sliders.front();
    _view = GetComponent<UIView>();
    if (!_slider) Platform::Log::Error(ClassName(), "No star slider under " + GetGameObject().Name());
}

void UIRateUs::OnEnable() {
    // The subscriptions last until OnDestroy, so enabling the component again must not repeat the
    // set-up.
    if (_subscribed) return;
    _subscribed = true;
    if (_slider)
        _sliderChanged.Reset(_slider->ValueChanged(), [this](float value) { OnSliderChanged(value); });
    if (_rateUs) {
        // The stars are reset before the view shows, so the last choice does not appear again.
        _requested.Reset(_rateUs->Requested(), [this] {
            ShowEstimateOnOpen();
            if (_view) _view->Show();
        });
        _closed.Reset(_rateUs->Closed(), [this] {
            if (_view) _view->Hide();
        });
    }
    if (_rateButton) _rateClick.Reset(_rateButton->Clicked(), [this] { OnRateClick(); });
    if (_closeButton) _closeClick.Reset(_closeButton->Clicked(), [this] { OnCloseClick(); });
    ShowEstimateOnOpen();
    // The prompt starts closed; its view waits for the first request.
    if (_view && !(_rateUs && _rateUs->IsOpen())) _view->Hide(false);
}

// The handlers capture `this`, so they must be gone before the component is, even if RateUs or a
// button lives on.
void UIRateUs::OnDestroy() {
    _sliderChanged.Release();
    _requested.Release();
    _closed.Release();
    _rateClick.Release();
    _closeClick.Release();
}

void UIRateUs::ShowEstimateOnOpen() {
    if (!_slider || !_rateUs) return;
    _slider->SetValue(static_cast<float>(_rateUs->EstimateOnOpen()));
    // The same value raises no change, so the button is set here too.
    OnSliderChanged(_slider->Value());
}

void UIRateUs::OnSliderChanged(float value) {
    // SetValue below can raise ValueChanged and enter this method again; the flag ends that inner
    // call.
    if (_adjusting) return;
    // Rounds up, so 3.2 becomes 4 stars and any touch above 0 gives at least 1. At 0 the rate
    // button stays disabled.
    const int stars = static_cast<int>(std::ceil(value));
    if (_rateButton) _rateButton->SetInteractable(stars > 0);
    _adjusting = true;
    if (_slider) _slider->SetValue(static_cast<float>(stars));
    _adjusting = false;
}

void UIRateUs::OnRateClick() {
    // OnSliderChanged has already made the value whole, so the cast cuts off no part of a star.
    if (_rateUs && _slider) _rateUs->Rate(static_cast<int>(_slider->Value()));
}

void UIRateUs::OnCloseClick() {
    if (_rateUs) _rateUs->Close();
}

}  // namespace Tessel::Rate
