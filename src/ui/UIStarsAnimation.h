#pragma once
// A twinkling star on the reward screens: it grows from nothing at a random tilt,
// fades out, and starts again, for ever.
#include "platform/Component.h"

class UIStarsAnimation : public Platform::Component {
public:
    static constexpr float GROW_DURATION = 1.0f;
    static constexpr float FADE_DURATION = 0.5f;

    explicit UIStarsAnimation(float startDelay = 0.0f) : _startDelay(startDelay) { SetTicks(false, false); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    void Twinkle();

    float _startDelay;
};
