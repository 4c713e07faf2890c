#pragma once
// A bar that slides in from the left as its 0 to 1 value grows: at 0 it sits one
// full width to the left (its optional bar image hidden), at 1 in its rest place.
#include "platform/Component.h"

class UIGraphic;

class UIImageBar : public Platform::Component {
public:
    explicit UIImageBar(UIGraphic* bar = nullptr) : _bar(bar) { SetTicks(false, false); }

    void OnValueChanged(float value);
    float StartSize() const { return _startSize; }

protected:
    void Awake() override;

private:
    UIGraphic* Rect();

    UIGraphic* _bar;
    float _startSize = 0.0f;
    UIGraphic* _rect = nullptr;
};
