#include "ui/toolkit/UIText.h"

#include <cmath>

#include "platform/Transform.h"

UIText::UIText(std::string text, float fontSize) : _text(std::move(text)), _fontSize(fontSize) {
    SetRaycastTarget(false);
    SetSize({300.0f, fontSize * 1.25f});
}

void UIText::Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const {
    if (_text.empty()) return;
    glm::vec2 anchor = ScreenCenter();
    const glm::vec2 size = ScreenSize();
    if (_align == Platform::TextAlign::Left) anchor.x -= size.x * 0.5f;
    if (_align == Platform::TextAlign::Right) anchor.x += size.x * 0.5f;
    const float height = _fontSize * std::fabs(GetTransform().LossyScale().y);
    // A caption scaled away (a button popping in from nothing) is not drawn at the
    // renderer's smallest legible size.
    if (height < MIN_DRAWN_HEIGHT) return;
    renderer.DrawText(_text, anchor, height, EffectiveColor(), _align, _bold, order);
}
