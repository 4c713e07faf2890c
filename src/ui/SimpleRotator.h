#pragma once
// Turns its object at a constant rate (degrees per second about each axis).
#include <glm/vec3.hpp>

#include "platform/Component.h"

enum class RotationSpace { Self, World };

class SimpleRotator : public Platform::Component {
public:
    explicit SimpleRotator(glm::vec3 rotation = {0.0f, 0.0f, 90.0f}, float speed = 1.0f,
                           RotationSpace space = RotationSpace::Self)
        : _rotation(rotation), _speed(speed), _space(space) {}

protected:
    void Update() override;

private:
    glm::vec3 _rotation;
    float _speed;
    RotationSpace _space;
};
