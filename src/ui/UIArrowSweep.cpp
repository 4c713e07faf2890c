/*
 * Advances a normalised time each frame and places the arrow by linear interpolation between its
 * two ends.
 */
#include "ui/UIArrowSweep.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

void UIArrowSweep::Play() {
    _time = 0.0f;
    _mult = 1.0f;
    _paused = false;
    Place();
}

void UIArrowSweep::SetNormalizedTime(float time) {
    _time = std::clamp(time, 0.0f, 1.0f);
    Place();
}

void UIArrowSweep::Update() {
    if (_paused) return;
    // With a duration of 2 and a factor of -1, a frame of 0.1 s moves the time by -0.05.
    _time = std::clamp(_time + GetTime().UnscaledDeltaTime() * _mult / _duration, 0.0f, 1.0f);
    Place();
}

void UIArrowSweep::Place() {
    if (!_arrow) return;
    Platform::Transform& transform = _arrow->GetTransform();
    glm::vec3 position = transform.LocalPosition();
    position.x = _fromX + (_toX - _fromX) * _time;
    transform.SetLocalPosition(position);
}
