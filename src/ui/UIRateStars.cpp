/*
 * Ties the stars to the slider in one direction: a tap only sets the slider, and the slider's
 * change event recolours the stars.
 */
#include "ui/UIRateStars.h"

#include <cmath>

#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"

namespace {
constexpr glm::vec4 LIT{1.0f, 0.8f, 0.22f, 1.0f};
constexpr glm::vec4 UNLIT{0.36f, 0.39f, 0.48f, 1.0f};
}  // namespace

void UIRateStars::Awake() {
    if (!_slider) return;
    _changed.Reset(_slider->ValueChanged(), [this](float) { Refresh(); });
    for (int i = 0; i < COUNT; ++i)
        if (_stars[i].button)
            _clicks[i].Reset(_stars[i].button->Clicked(),
                             [this, i] { _slider->SetValue(static_cast<float>(i + 1)); });
}

// Rounds up, so a slider at 3.2 lights 4 stars and one at 0 lights none.
int UIRateStars::Lit() const { return _slider ? static_cast<int>(std::ceil(_slider->Value())) : 0; }

void UIRateStars::Refresh() {
    const int lit = Lit();
    for (int i = 0; i < COUNT; ++i)
        if (_stars[i].image) _stars[i].image->SetColor(i < lit ? LIT : UNLIT);
}
