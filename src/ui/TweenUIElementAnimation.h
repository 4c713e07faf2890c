#pragma once
// Plays the tween animation set up on its own object.
#include "ui/UIElementAnimation.h"

class UITweenAnimation;

class TweenUIElementAnimation : public UIElementAnimation {
public:
    // Restarts the animation from the beginning.
    void Run() override;
    // Holds it where it is.
    void Stop() override;

protected:
    void Awake() override;

private:
    UITweenAnimation* Animation();

    UITweenAnimation* _animation = nullptr;
};
