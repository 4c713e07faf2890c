#pragma once
// A bar whose width follows its 0 to 1 value, never shrinking below a share of
// its full width so that an empty bar still shows a stub.
#include "platform/Component.h"

class UIGraphic;

class UIImageFiller : public Platform::Component {
public:
    explicit UIImageFiller(UIGraphic* bar = nullptr, float minMult = 0.15f) : _minMult(minMult), _bar(bar) {
        SetTicks(false, false);
    }

    void OnValueChanged(float value);

protected:
    void Awake() override;

private:
    UIGraphic* Rect();

    float _minMult;
    UIGraphic* _bar;
    float _startSize = 0.0f;
    UIGraphic* _rect = nullptr;
};
