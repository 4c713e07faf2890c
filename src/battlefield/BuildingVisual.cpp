/*
 * Scales the object between nothing and the size it had at Awake, at once or through tweens tagged
 * with this component. The visibility flag makes repeated calls harmless and flips when an effect
 * starts, not when it ends.
 */
#include "battlefield/BuildingVisual.h"

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {
constexpr float FULL_TURN_DEGREES = 360.0f;
}  // namespace

// Show returns to this scale, so the object needs its final size before it wakes.
void BuildingVisual::Awake() { _startScale = GetTransform().LocalScale(); }

void BuildingVisual::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

void BuildingVisual::Show(bool isInstant) {
    if (_isVisible) return;
    Platform::TweenManager& tweens = GetEngine().Service<Platform::TweenManager>();
    // Stops a hide still under way, which would otherwise pull the scale towards zero against the
    // new tween.
    tweens.Kill(this);
    Platform::Transform& transform = GetTransform();
    if (isInstant) {
        transform.SetLocalScale(_startScale);
    } else {
        tweens.Scale(transform, _startScale, _effectDuration).SetEase(Platform::Ease::OutBack).SetTag(this);
        // From 30 degrees the target is 390; Beyond360 makes it a real full turn.
        tweens
            .RotateLocal(transform, transform.LocalEulerZ() + FULL_TURN_DEGREES, _effectDuration,
                         Platform::RotateMode::Beyond360)
            .SetTag(this);
    }
    _isVisible = true;
}

void BuildingVisual::Hide(bool isInstant) {
    if (!_isVisible) return;
    Platform::TweenManager& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(this);
    Platform::Transform& transform = GetTransform();
    if (isInstant) {
        transform.SetLocalScale(glm::vec3(0.0f));
    } else {
        tweens.Scale(transform, glm::vec3(0.0f), _effectDuration)
            .SetEase(Platform::Ease::InBack)
            .SetTag(this);
        // The shortest way to a full turn away is no turn at all.
        tweens
            .RotateLocal(transform, transform.LocalEulerZ() + FULL_TURN_DEGREES, _effectDuration,
                         Platform::RotateMode::Shortest)
            .SetTag(this);
    }
    _isVisible = false;
}

void BuildingVisual::PopIn() {
    // Hiding first clears the flag; without it, Show would return early on a visible building.
    Hide(true);
    Show(false);
}
