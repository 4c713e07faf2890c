#include "ui/toolkit/UIText.h"

#include <cmath>

#include "platform/Transform.h"

UIText::UIText(std::string text, float fontSize) : _text(std::move(text)), _fontSize(fontSize) {
    SetRaycastTarget(false);
    SetSize({300.0f, fontSize * 1.25f});
}

glm::vec2 UIText::Anchor() const {
    glm::vec2 anchor = ScreenCenter();
    const glm::vec2 size = ScreenSize();
    if (_align == Platform::TextAlign::Left) anchor.x -= size.x * 0.5f;
    if (_align == Platform::TextAlign::Right) anchor.x += size.x * 0.5f;
    return anchor;
}

float UIText::DrawnHeight() const { return _fontSize * std::fabs(GetTransform().LossyScale().y); }

void UIText::Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const {
    if (_text.empty()) return;
    const float height = DrawnHeight();
    // A caption scaled away (a button popping in from nothing) is not drawn at the
    // renderer's smallest legible size.
    if (height < MIN_DRAWN_HEIGHT) return;
    renderer.DrawText(_text, Anchor(), height, EffectiveColor(), _align, _bold, order);
}

Platform::ScreenRect UIText::DrawnRect(Platform::Renderer& renderer) const {
    if (_text.empty() || DrawnHeight() < MIN_DRAWN_HEIGHT) return {};
    const glm::vec2 size = renderer.MeasureText(_text, DrawnHeight(), _bold);
    const glm::vec2 anchor = Anchor();
    // The anchor is the left end, the middle or the right end of the line, at its middle.
    const float share = _align == Platform::TextAlign::Left    ? 0.0f
                        : _align == Platform::TextAlign::Right ? 1.0f
                                                               : 0.5f;
    const glm::vec2 min{anchor.x - size.x * share, anchor.y - size.y * 0.5f};
    return {min, min + size};
}
