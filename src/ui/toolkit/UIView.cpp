/*
 * Runs a view's show and hide, each at once or as a tween sequence tagged with the view. The tag
 * lets a new call, or destruction, stop whatever is still running, and lets IsAnimating find it.
 */
#include "ui/toolkit/UIView.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

UIView::UIView(UIViewAnimation animation, float duration) : _animation(animation), _duration(duration) {}

bool UIView::IsAnimating() const {
    auto* tweens = GetEngine().FindService<Platform::TweenManager>();
    return tweens && tweens->IsTweening(this);
}

void UIView::Show(bool animated) {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Stops a hide in progress, whose completion would otherwise deactivate the object being
    // shown.
    tweens.Kill(this);
    _visible = true;
    // Activated before the event, so handlers that fill the screen work on an active object.
    GetGameObject().SetActive(true);
    _showStarted.Raise();
    if (!animated || _animation == UIViewAnimation::None || _duration <= 0.0f) {
        // Alpha and scale are reset because an earlier hide, finished or cut short, may have left
        // them changed.
        _alpha = 1.0f;
        GetTransform().SetLocalScale(glm::vec3(1.0f));
        _shown.Raise();
        return;
    }
    auto sequence = tweens.Sequence().SetTag(this).SetLink(*this).SetUnscaled();
    if (Fades()) {
        _alpha = 0.0f;
        sequence.Join(tweens.To(&_alpha, 1.0f, _duration).SetEase(Platform::Ease::OutQuad));
    } else {
        _alpha = 1.0f;
    }
    if (Scales()) {
        GetTransform().SetLocalScale(glm::vec3(_hiddenScale));
        sequence.Join(tweens.Scale(GetTransform(), 1.0f, _duration).SetEase(Platform::Ease::OutBack));
    }
    sequence.OnComplete([this] { _shown.Raise(); });
}

void UIView::Hide(bool animated) {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(this);
    _visible = false;
    _hideStarted.Raise();
    // Read after the event, so a handler's change counts. An inactive object skips the exit
    // animation and is finished here.
    const bool active = GetGameObject().ActiveInHierarchy();
    if (!animated || !active || _animation == UIViewAnimation::None || _duration <= 0.0f) {
        GetGameObject().SetActive(false);
        _hidden.Raise();
        return;
    }
    auto sequence = tweens.Sequence().SetTag(this).SetLink(*this).SetUnscaled();
    if (Fades()) sequence.Join(tweens.To(&_alpha, 0.0f, _duration).SetEase(Platform::Ease::InQuad));
    if (Scales()) sequence.Join(tweens.Scale(GetTransform(), _hiddenScale, _duration).SetEase(Platform::Ease::InBack));
    // The object stays active until the exit has played, since deactivating it earlier would cut
    // the animation off.
    sequence.OnComplete([this] {
        GetGameObject().SetActive(false);
        _hidden.Raise();
    });
}

void UIView::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
