/*
 * Gives a graphic its on-screen rectangle and final colour. Both are worked out on each call from
 * the transform and the views above, so nothing has to be refreshed when a parent moves or fades.
 */
#include "ui/toolkit/UIGraphic.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "ui/toolkit/UIView.h"

Platform::TweenHandle UIGraphic::Fade(float alpha, float duration) {
    return GetEngine()
        .Service<Platform::TweenManager>()
        .Fade([this] { return Color(); }, [this](glm::vec4 color) { SetColor(color); }, alpha, duration)
        .SetLink(*this);
}

glm::vec2 UIGraphic::ScreenCenter() const {
    const glm::vec3 position = GetTransform().Position();
    return {position.x, position.y};
}

glm::vec2 UIGraphic::ScreenSize() const {
    const glm::vec3 scale = GetTransform().LossyScale();
    // A mirrored parent has a negative scale; the absolute value keeps the size positive, or
    // Contains could never match.
    return {_size.x * std::fabs(scale.x), _size.y * std::fabs(scale.y)};
}

bool UIGraphic::Contains(glm::vec2 screenPoint) const {
    const glm::vec2 half = ScreenSize() * 0.5f;
    const glm::vec2 offset = glm::abs(screenPoint - ScreenCenter());
    return offset.x <= half.x && offset.y <= half.y;
}

float UIGraphic::ViewAlpha() const {
    float alpha = 1.0f;
    // The walk starts at the graphic's own object, so a view there counts too; two views at 0.5
    // give 0.25.
    for (const Platform::Transform* t = &GetTransform(); t; t = t->Parent())
        for (const UIView* view : t->GetGameObject().GetComponents<UIView>()) alpha *= view->Alpha();
    return alpha;
}

glm::vec4 UIGraphic::EffectiveColor() const {
    glm::vec4 color = _color * _tint;
    color.a *= ViewAlpha();
    return color;
}
