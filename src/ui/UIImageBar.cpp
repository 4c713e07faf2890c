/*
 * Turns a value into a horizontal offset of the object, measured in the width that Awake stores.
 */
#include "ui/UIImageBar.h"

#include <glm/common.hpp>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "ui/toolkit/UIGraphic.h"

UIGraphic* UIImageBar::Rect() {
    if (!_rect) _rect = GetComponent<UIGraphic>();
    return _rect;
}

void UIImageBar::Awake() {
    if (UIGraphic* rect = Rect()) _startSize = rect->Width();
}

void UIImageBar::OnValueChanged(float value) {
    // A tween still running on this transform would overwrite the position set below.
    GetEngine().Service<Platform::TweenManager>().Kill(&GetTransform());
    Platform::Transform& transform = GetTransform();
    glm::vec3 position = transform.LocalPosition();
    // With a width of 200, a value of 0.25 gives x = -150.
    position.x = glm::mix(-_startSize, 0.0f, value);
    transform.SetLocalPosition(position);
    if (_bar) _bar->SetAlpha(value == 0.0f ? 0.0f : 1.0f);
}
