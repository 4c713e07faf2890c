#pragma once
// Wobbles its object about its rest angle to draw attention to a button: either a
// steady swing, or bursts of swings separated by a rest (the upgrade offer).
// Only the angle about the screen axis (z) turns.
#include <glm/vec3.hpp>

#include "platform/Component.h"

class SimpleNotifierPendulum : public Platform::Component {
public:
    explicit SimpleNotifierPendulum(glm::vec3 halfRotation = {0.0f, 0.0f, 10.0f}, float duration = 1.0f,
                                    bool autoStart = true)
        : _halfRotation(halfRotation), _duration(duration), _autoStart(autoStart) {
        SetTicks(false, false);
    }

    // Swings between rest - half and rest + half for ever.
    void StartFx();
    // Bursts of `beats` double swings, each burst followed by `delay` seconds of rest.
    void StartFx(float delay, int beats);
    // Stops and leaves the object unrotated.
    void StopFx();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetAngle(float degrees);

    glm::vec3 _halfRotation;
    float _duration;
    bool _autoStart;
    float _angle = 0.0f;
};
