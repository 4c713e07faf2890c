/*
 * Passes run and stop on to the tween animation of the same object, caching it once found.
 */
#include "ui/TweenUIElementAnimation.h"

#include "platform/Log.h"
#include "ui/toolkit/UITweenAnimation.h"

// Finding nothing here is not yet an error, since Animation() looks again on use and logs only
// then.
void TweenUIElementAnimation::Awake() { _animation = GetComponent<UITweenAnimation>(); }

UITweenAnimation* TweenUIElementAnimation::Animation() {
    // Looked up again when the animation was added after this component.
    if (!_animation) _animation = GetComponent<UITweenAnimation>();
    if (!_animation) Platform::Log::Error(ClassName(), "No tween animation on " + GetGameObject().Name());
    return _animation;
}

void TweenUIElementAnimation::Run() {
    if (UITweenAnimation* animation = Animation()) animation->Restart();
}

void TweenUIElementAnimation::Stop() {
    if (UITweenAnimation* animation = Animation()) animation->Pause();
}
