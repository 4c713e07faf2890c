#pragma once
// A screen or part of one that is shown and hidden with an animation. Showing
// activates its object and plays the entry (fade and/or pop from a smaller scale);
// hiding plays the exit and deactivates the object when it ends. The view's alpha
// multiplies every graphic below it. Animations run in unscaled time, so a paused
// game still opens its menus.
#include "platform/Component.h"
#include "platform/Event.h"

enum class UIViewAnimation { None, Fade, Scale, FadeScale };

class UIView : public Platform::Component {
public:
    explicit UIView(UIViewAnimation animation = UIViewAnimation::Fade, float duration = 0.25f);

    void Show(bool animated = true);
    void Hide(bool animated = true);
    // The state it is in or moving to.
    bool IsVisible() const { return _visible; }
    bool IsAnimating() const;
    float Alpha() const { return _alpha; }

    void SetAnimation(UIViewAnimation animation, float duration) {
        _animation = animation;
        _duration = duration;
    }

    // Raised when a show starts (screens fill themselves in here) and when it ends;
    // likewise for hiding.
    Platform::Event<>& ShowStarted() { return _showStarted; }
    Platform::Event<>& Shown() { return _shown; }
    Platform::Event<>& HideStarted() { return _hideStarted; }
    Platform::Event<>& Hidden() { return _hidden; }

protected:
    void Awake() override { SetTicks(false, false); }
    void OnDestroy() override;

private:
    bool Fades() const { return _animation == UIViewAnimation::Fade || _animation == UIViewAnimation::FadeScale; }
    bool Scales() const { return _animation == UIViewAnimation::Scale || _animation == UIViewAnimation::FadeScale; }

    UIViewAnimation _animation;
    float _duration;
    float _hiddenScale = 0.8f;
    float _alpha = 1.0f;
    bool _visible = true;
    Platform::Event<> _showStarted;
    Platform::Event<> _shown;
    Platform::Event<> _hideStarted;
    Platform::Event<> _hidden;
};
