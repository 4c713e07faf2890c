/*
 * Tweens the angle kept in _angle and applies each value to the transform, as an endless yoyo or
 * as a repeating sequence of bursts. Both forms carry this component's tag, so starting one ends
 * the other.
 */
#include "ui/SimpleNotifierPendulum.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

void SimpleNotifierPendulum::Start() {
    if (_autoStart) StartFx();
}

void SimpleNotifierPendulum::SetAngle(float degrees) {
    _angle = degrees;
    GetTransform().SetLocalEulerZ(degrees);
}

void SimpleNotifierPendulum::StartFx() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(this);
    const float rest = GetTransform().LocalEulerZ();
    // Starts from one extreme so that the yoyo covers the whole swing: a rest of 0 with a half of
    // 10 runs from -10 to 10.
    SetAngle(rest - _halfRotation.z);
    tweens.To<float>([this] { return _angle; }, [this](float v) { SetAngle(v); }, rest + _halfRotation.z, _duration)
        .SetLoops(-1, Platform::LoopType::Yoyo)
        .SetTag(this)
        .SetLink(*this);
}

void SimpleNotifierPendulum::StartFx(float delay, int beats) {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(this);
    const float rest = GetTransform().LocalEulerZ();
    // The tweens read their start from _angle, so it must match the transform first.
    _angle = rest;
    auto angle = [this] { return _angle; };
    auto setAngle = [this](float v) { SetAngle(v); };
    // Two yoyo loops make one swing there and back, so 3 beats take 6 loops and end where the
    // burst began.
    tweens.Sequence()
        .Append(tweens.To<float>(angle, setAngle, rest - _halfRotation.z, 0.2f))
        .Append(tweens.To<float>(angle, setAngle, rest + 2.0f * _halfRotation.z, _duration)
                    .SetLoops(2 * beats, Platform::LoopType::Yoyo))
        .Append(tweens.To<float>(angle, setAngle, 0.0f, 0.2f))
        .AppendInterval(delay)
        .SetLoops(-1, Platform::LoopType::Restart)
        .SetTag(this)
        .SetLink(*this);
}

void SimpleNotifierPendulum::StopFx() {
    GetEngine().Service<Platform::TweenManager>().Kill(this);
    _angle = 0.0f;
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SimpleNotifierPendulum::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
