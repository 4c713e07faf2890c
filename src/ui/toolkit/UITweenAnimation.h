#pragma once
// A tween set up on an object ahead of time and played on request: a pop, a fade
// in, a slide or a pulse of its own transform or graphic. Restart plays it from its
// start value; Pause holds it where it is. Appearance animations of buttons use it.
#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/Tween.h"

enum class UITweenProperty { Scale, Alpha, LocalX, LocalY };

struct UITweenSettings {
    UITweenProperty property = UITweenProperty::Scale;
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.3f;
    float delay = 0.0f;
    Platform::Ease ease = Platform::Ease::OutBack;
    int loops = 1;  // -1 for ever
    Platform::LoopType loopType = Platform::LoopType::Restart;
};

class UITweenAnimation : public Platform::Component {
public:
    explicit UITweenAnimation(UITweenSettings settings = {}) : _settings(settings) { SetTicks(false, false); }

    const UITweenSettings& Settings() const { return _settings; }
    void SetSettings(const UITweenSettings& settings) { _settings = settings; }

    void Restart();
    void Pause();
    bool IsPlaying() const { return _tween.IsPlaying(); }

protected:
    void OnDestroy() override;

private:
    void Apply(float value);

    UITweenSettings _settings;
    float _value = 0.0f;
    Platform::TweenHandle _tween;
};
