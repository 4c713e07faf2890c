#pragma once
// Counts a number up (or down) inside a format on the text of its own object, for
// example "+{0}<sprite=0>" from 0 to the reward; each step shows the value
// truncated toward zero.
#include <string>

#include "platform/Tween.h"
#include "ui/UIElementAnimation.h"

class UIText;

class DigitUIElementAnimation : public UIElementAnimation {
public:
    explicit DigitUIElementAnimation(std::string format = "+{0}<sprite=0>", float duration = 0.5f,
                                     float delay = 0.0f, Platform::Ease ease = Platform::Ease::Linear)
        : _delay(delay), _format(std::move(format)), _ease(ease), _duration(duration), _currentDelay(delay) {}

    void Run() override;
    void Stop() override;
    void SetFrom(int from) { _from = from; }
    void SetTo(int to) { _to = to; }
    void SetDelay(float delay) { _delay = delay; }
    void Reset() { _currentDelay = _delay; }

    // The format with {0} replaced by the value (a bad format shows the bare number).
    std::string Format(int value) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _delay;
    int _from = 0;
    int _to = 0;
    std::string _format;
    Platform::Ease _ease;
    float _duration;
    UIText* _text = nullptr;
    float _currentDelay;
    float _value = 0.0f;
};
