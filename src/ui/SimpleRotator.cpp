/*
 * Turns the object by its rate times the frame time, so the speed does not depend on the frame
 * rate.
 */
#include "ui/SimpleRotator.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/Time.h"
#include "platform/Transform.h"

void SimpleRotator::Update() {
    const glm::vec3 degrees = _rotation * GetTime().DeltaTime() * _speed;
    const glm::quat turn(glm::radians(degrees));
    Platform::Transform& transform = GetTransform();
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (_space == RotationSpace::Self)
        transform.SetLocalRotation(transform.LocalRotation() * turn);
    else
        transform.SetRotation(turn * transform.Rotation());
}
