/*
 * Draws the graphic's on-screen rectangle as a sprite, or as a rounded rectangle when no sprite is
 * named; a zero size on either axis draws nothing.
 */
#include "ui/toolkit/UIImage.h"

#include "platform/Transform.h"

void UIImage::Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const {
    const glm::vec2 size = ScreenSize();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const float rotation = GetTransform().EulerZ();
    if (_sprite.empty())
        renderer.DrawRect(ScreenCenter(), size, EffectiveColor(), _cornerRadius, 0.0f, rotation, order);
    else
        renderer.DrawSprite(_sprite, ScreenCenter(), size, EffectiveColor(), rotation, order);
}
