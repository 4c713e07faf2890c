/*
 * Runs the twinkle as tweens tagged with this component. OnEnable clears old tweens and starts the
 * loop, at once or after the delay, and OnDisable kills it, so enabling again begins from the
 * start.
 */
#include "ui/UIStarsAnimation.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "ui/toolkit/UIImage.h"

void UIStarsAnimation::OnEnable() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Without this, enabling twice would leave two loops working on one star.
    tweens.Kill(this);
    // Keeps the star invisible while it waits for its delay.
    GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (_startDelay <= 0.0f) {
        Twinkle();
        return;
    }
    // Stars of one screen start apart, so they never twinkle in step.
    tweens.Sequence()
        .AppendInterval(_startDelay)
        .AppendCallback([this] { Twinkle(); })
        .SetTag(this)
        .SetLink(*this);
}

void UIStarsAnimation::OnDisable() {
    // Destruction also comes through here, so a tween manager that is no longer found is accepted.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) {
        tweens->Kill(this);
        tweens->Kill(&GetTransform());
    }
}

void UIStarsAnimation::Twinkle() {
    auto* image = GetComponent<UIImage>();
    if (!image) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    Platform::Transform& transform = GetTransform();
    Platform::Random& random = GetEngine().Service<Platform::Random>();
    // One round takes 1.0 to grow and 0.5 to fade. The callback opens the round by restoring full
    // opacity and zero scale; without it the second round would begin already faded out and at
    // full size.
    tweens.Sequence()
        .AppendCallback([image, &transform, &random] {
            image->SetColor(glm::vec4(1.0f));
            transform.SetLocalEulerZ(static_cast<float>(random.Range(-30, 30)));
            transform.SetLocalScale(glm::vec3(0.0f));
        })
        .Append(tweens.Scale(transform, 1.0f, GROW_DURATION))
        .Append(image->Fade(0.0f, FADE_DURATION))
        .SetLoops(-1)
        .SetUnscaled()
        .SetTag(this)
        .SetLink(*this);
}
