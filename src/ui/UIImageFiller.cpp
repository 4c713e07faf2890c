/*
 * Resizes the object's own graphic in proportion to the width that Awake stores.
 */
#include "ui/UIImageFiller.h"

#include <glm/common.hpp>

#include "ui/toolkit/UIGraphic.h"

UIGraphic* UIImageFiller::Rect() {
    if (!_rect) _rect = GetComponent<UIGraphic>();
    return _rect;
}

void UIImageFiller::Awake() {
    if (UIGraphic* rect = Rect()) _startSize = rect->Width();
}

void UIImageFiller::OnValueChanged(float value) {
    // With a width of 200 and a share of 0.15, a value of 0.5 gives mix(30, 200, 0.5) = 115.
    if (UIGraphic* rect = Rect()) rect->SetWidth(glm::mix(_startSize * _minMult, _startSize, value));
    if (_bar) _bar->SetAlpha(value == 0.0f ? 0.0f : 1.0f);
}
