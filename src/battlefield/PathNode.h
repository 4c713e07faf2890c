#pragma once
// One cross-section of a stored path: a segment across the route from Left to
// Right. A fighter walks every node at one fixed fraction across it (its lane).
#include <glm/glm.hpp>

struct PathNode {
    glm::vec3 Left{0.0f};
    glm::vec3 Right{0.0f};
    glm::vec3 Center{0.0f};  // zero in every generated path

    // The point `step` of the way from Left to Right; step is clamped to 0..1.
    glm::vec3 GetPointByStep(float step) const {
        const float t = glm::clamp(step, 0.0f, 1.0f);
        return Left + (Right - Left) * t;
    }
};
