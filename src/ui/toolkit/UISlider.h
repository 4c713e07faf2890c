#pragma once
// A horizontal progress bar: a background and a fill that grows from the left in
// proportion to the value between the minimum and maximum. Used for loading bars
// and counters that fill as something runs out.
#include <string>

#include "platform/Event.h"
#include "ui/toolkit/UIGraphic.h"

class UISlider : public UIGraphic {
public:
    UISlider(float minValue = 0.0f, float maxValue = 1.0f, float value = 0.0f);

    float Value() const { return _value; }
    // Clamped to the range; raises ValueChanged when it moves.
    void SetValue(float value);
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float maxValue);
    void SetMinValue(float minValue);
    // 0 to 1 across the range (0 for an empty range).
    float Normalized() const;

    void SetFillColor(glm::vec4 color) { _fillColor = color; }
    void SetFillSprite(std::string sprite) { _fillSprite = std::move(sprite); }
    Platform::Event<float>& ValueChanged() { return _valueChanged; }

    void Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const override;

private:
    float _minValue;
    float _maxValue;
    float _value;
    glm::vec4 _fillColor{0.35f, 0.8f, 0.4f, 1.0f};
    std::string _fillSprite;
    Platform::Event<float> _valueChanged;
};
