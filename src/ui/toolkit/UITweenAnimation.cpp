/*
 * Plays one configured tween on its object's scale, position or graphic alpha. Restart builds a
 * new tween from the settings each time, and every step goes through Apply, which also records the
 * value the tween reads as its start.
 */
#include "ui/toolkit/UITweenAnimation.h"

#include "platform/Engine.h"
#include "ui/toolkit/UIGraphic.h"

void UITweenAnimation::Apply(float value) {
    _value = value;
    Platform::Transform& transform = GetTransform();
    glm::vec3 position = transform.LocalPosition();
    switch (_settings.property) {
        case UITweenProperty::Scale: transform.SetLocalScale({value, value, 1.0f}); break;
        case UITweenProperty::Alpha:
            // Without a graphic on the object, an alpha tween changes nothing.
            if (UIGraphic* graphic = GetComponent<UIGraphic>()) graphic->SetAlpha(value);
            break;
        case UITweenProperty::LocalX: transform.SetLocalPosition({value, position.y, position.z}); break;
        case UITweenProperty::LocalY: transform.SetLocalPosition({position.x, value, position.z}); break;
    }
}

void UITweenAnimation::Restart() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    _tween.Kill();
    // Applied before the tween exists, so the object already shows its start value during the
    // delay.
    Apply(_settings.from);
    _tween = tweens.To<float>([this] { return _value; }, [this](float v) { Apply(v); }, _settings.to, _settings.duration)
                 .SetEase(_settings.ease)
                 .SetDelay(_settings.delay)
                 .SetLoops(_settings.loops, _settings.loopType)
                 .SetTag(this)
                 .SetLink(*this);
}

void UITweenAnimation::Pause() { _tween.Pause(); }

void UITweenAnimation::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
