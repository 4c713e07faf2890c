/*
 * Keeps the geometry and colour of one aiming arrow current for whoever draws it. Create comes
 * first, as it sets the start point and the tween manager that RemoveAim needs; SetupDirection
 * then follows the target. Both fades are tagged with the arrow's address, so one kill stops
 * whichever is running.
 */
#include "control/ArrowInfo.h"

#include <algorithm>
#include <cmath>

#include "battlefield/Building.h"
#include "platform/Tween.h"

ArrowInfo::~ArrowInfo() {
    // Its fades call back into it; none may outlive it.
    if (_tweens) _tweens->Kill(this);
}

void ArrowInfo::Create(Platform::TweenManager& tweens, Building& source, glm::vec3 sourcePosition, float scale,
                       float speed, glm::vec4 color, float fadeIn) {
    _tweens = &tweens;
    _source.Reset(&source);
    _start = sourcePosition;
    _scale = scale;
    _speed = speed;
    // The alpha passed in `color` is dropped.
    _color = glm::vec4(glm::vec3(color), 0.0f);
    _tweens->Fade([this] { return _color; }, [this](glm::vec4 value) { _color = value; }, 0.5f, fadeIn)
        .SetTag(this);
}

float ArrowInfo::GetAngle(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(std::atan2(b.y - a.y, b.x - a.x));
}

void ArrowInfo::SetupDirection(glm::vec3 target, bool fast, float deltaTime) {
    _end = target;
    const glm::vec3 mid((_start.x + _end.x) * 0.5f, (_start.y + _end.y) * 0.5f, 0.0f);
    const float length = glm::distance(_start, _end);
    const float angle = GetAngle(_start, _end);
    const glm::vec2 size(2.0f * length, _scale * SIZE);
    if (fast) {
        _position = mid;
        _angle = angle;
        _size = size;
        return;
    }
    // Scale 1, speed 15 and a 0.02 s frame cover 0.3 of the gap; the clamp stops a long frame from
    // overshooting.
    const float k = std::clamp(_scale * _speed * deltaTime, 0.0f, 1.0f);
    _position += (mid - _position) * k;
    _size += (size - _size) * k;
    // Coinciding points have no direction, so the angle is kept. Otherwise, turning from 170 to
    // -170 degrees gives a remainder of 20, not -340.
    if (_start != _end) {
        // The short way round, so an arrow never spins through the long side.
        const float turn = std::remainder(angle - _angle, 360.0f);
        _angle += turn * k;
    }
}

void ArrowInfo::RemoveAim(float delay, std::function<void()> onComplete) {
    // Before Create this does nothing, and `onComplete` is not called.
    if (!_tweens) return;
    _removing = true;
    // Stops the fade-in, which would otherwise write the same colour.
    _tweens->Kill(this);
    _tweens->Fade([this] { return _color; }, [this](glm::vec4 value) { _color = value; }, 0.0f, delay)
        .SetTag(this)
        .OnComplete([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
        });
}
