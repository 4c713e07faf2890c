#pragma once
// A sprite (content/art/<name>.svg) or, without one, a plain rectangle with
// optional rounded corners, tinted by its colour.
#include <string>

#include "ui/toolkit/UIGraphic.h"

class UIImage : public UIGraphic {
public:
    UIImage() = default;
    explicit UIImage(std::string sprite) : _sprite(std::move(sprite)) {}

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    void SetCornerRadius(float pixels) { _cornerRadius = pixels; }

    void Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const override;

private:
    std::string _sprite;
    float _cornerRadius = 0.0f;
};
