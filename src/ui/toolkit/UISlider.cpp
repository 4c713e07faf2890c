/*
 * Keeps a value within a range and draws it as a fill over a background. Changes to the value or
 * to either limit go through SetValue, which clamps and raises the event only on a real change.
 */
#include "ui/toolkit/UISlider.h"

#include <algorithm>

// A maximum below the minimum is raised to it, since std::clamp needs ordered limits. The value is
// clamped with the members, so they must stay declared before it.
UISlider::UISlider(float minValue, float maxValue, float value)
    : _minValue(minValue), _maxValue(std::max(minValue, maxValue)), _value(std::clamp(value, _minValue, _maxValue)) {
    SetColor({0.1f, 0.1f, 0.12f, 0.8f});
    SetSize({300.0f, 24.0f});
}

void UISlider::SetValue(float value) {
    const float clamped = std::clamp(value, _minValue, _maxValue);
    if (clamped == _value) return;
    _value = clamped;
    _valueChanged.Raise(_value);
}

// With 80 in 0 to 100, a new maximum of 50 pulls the value to 50 and raises the event; a maximum
// of 90 raises nothing.
void UISlider::SetMaxValue(float maxValue) {
    _maxValue = std::max(_minValue, maxValue);
    SetValue(_value);
}

void UISlider::SetMinValue(float minValue) {
    _minValue = std::min(minValue, _maxValue);
    SetValue(_value);
}

float UISlider::Normalized() const {
    const float range = _maxValue - _minValue;
    return range > 0.0f ? (_value - _minValue) / range : 0.0f;
}

void UISlider::Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const {
    const glm::vec2 center = ScreenCenter();
    const glm::vec2 size = ScreenSize();
    const glm::vec4 background = EffectiveColor();
    renderer.DrawRect(center, size, background, size.y * 0.5f, 0.0f, 0.0f, order);
    const float fillWidth = size.x * Normalized();
    if (fillWidth <= 0.0f) return;
    // Keeps the left edges together: a 300 wide bar centred at 150 and half full gets a 150 wide
    // fill centred at 75.
    const glm::vec2 fillCenter{center.x - size.x * 0.5f + fillWidth * 0.5f, center.y};
    glm::vec4 fill = _fillColor;
    fill.a *= ViewAlpha();
    if (_fillSprite.empty())
        renderer.DrawRect(fillCenter, {fillWidth, size.y}, fill, size.y * 0.5f, 0.0f, 0.0f, order);
    else
        renderer.DrawSprite(_fillSprite, fillCenter, {fillWidth, size.y}, fill, 0.0f, order);
}
