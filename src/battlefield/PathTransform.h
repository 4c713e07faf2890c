#pragma once
// The editable form of one path node: two scene transforms for its ends.
#include <glm/glm.hpp>

#include "platform/Transform.h"

struct PathTransform {
    Platform::Transform* Left = nullptr;
    Platform::Transform* Right = nullptr;

    // The point `step` (clamped to 0..1) of the way between the two ends' world positions.
    glm::vec3 GetPointByStep(float step) const {
        const glm::vec3 left = Left ? Left->Position() : glm::vec3(0.0f);
        const glm::vec3 right = Right ? Right->Position() : glm::vec3(0.0f);
        return left + (right - left) * glm::clamp(step, 0.0f, 1.0f);
    }
};
