#include "battlefield/BattlefieldTweens.h"

#include "battlefield/BuildingVisualState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {
Platform::TweenManager& Tweens(Platform::Engine& engine) { return engine.Service<Platform::TweenManager>(); }
}  // namespace

void BattlefieldTweens::Kill(Platform::Engine& engine, const void* tag, bool complete) {
    if (auto* tweens = engine.FindService<Platform::TweenManager>()) tweens->Kill(tag, complete);
}

void BattlefieldTweens::CompleteTweensOf(Platform::Engine& engine, Platform::Transform& transform) {
    if (auto* tweens = engine.FindService<Platform::TweenManager>()) tweens->Complete(&transform);
}

// A zero duration means "at once": the value is written now, not on the next tween frame.
void BattlefieldTweens::Color(Platform::Engine& engine, BattlefieldSprite& sprite, glm::vec4 color, float seconds,
                              const void* tag) {
    if (seconds <= 0.0f) {
        sprite.SetColor(color);
        return;
    }
    BattlefieldSprite* target = &sprite;
    Tweens(engine)
        .Color([target] { return target->Color(); }, [target](glm::vec4 c) { target->SetColor(c); }, color, seconds)
        .SetTarget(target)
        .SetTag(tag)
        .SetLink(sprite);
}

void BattlefieldTweens::Alpha(Platform::Engine& engine, BattlefieldSprite& sprite, float alpha, float seconds,
                              const void* tag) {
    if (seconds <= 0.0f) {
        sprite.SetAlpha(alpha);
        return;
    }
    BattlefieldSprite* target = &sprite;
    Tweens(engine)
        .Fade([target] { return target->Color(); }, [target](glm::vec4 c) { target->SetColor(c); }, alpha, seconds)
        .SetTarget(target)
        .SetTag(tag)
        .SetLink(sprite);
}

void BattlefieldTweens::LocalScale(Platform::Engine& engine, Platform::Transform& transform, glm::vec3 scale,
                                   float seconds, const void* tag) {
    Tweens(engine).Scale(transform, scale, seconds).SetTag(tag);
}

void BattlefieldTweens::Pulse(Platform::Engine& engine, Platform::Transform& transform, glm::vec3 peak,
                              glm::vec3 rest, float half, std::function<void()> middle, const void* tag) {
    Platform::TweenManager& tweens = Tweens(engine);
    tweens.Sequence()
        .Append(tweens.Scale(transform, peak, half))
        .AppendCallback(std::move(middle))
        .Append(tweens.Scale(transform, rest, half))
        .SetTag(tag)
        .SetLink(transform.GetGameObject());
}

void BattlefieldTweens::ShakePosition(Platform::Engine& engine, Platform::Transform& transform, float seconds,
                                      float strength, int vibrato, float randomness, const void* tag) {
    Platform::ShakeSettings settings;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.snapping = false;
    settings.fadeOut = true;
    Tweens(engine).ShakePosition(transform, seconds, strength, settings).SetTag(tag);
}
