#pragma once
// How the orthographic camera frames a level or one of its stages. Sizes are half
// the visible height in world units, designed for the reference portrait screen.
#include <glm/glm.hpp>

struct CameraSettings {
    glm::vec3 Position{0.0f, 0.0f, -10.0f};
    float Size = 9.5f;
    // Adapt the size to the screen's shape and clamp it to [MinSize, MaxSize].
    bool UseRelativeSize = false;
    float MinSize = 5.0f;
    float MaxSize = 14.0f;

    bool operator==(const CameraSettings&) const = default;
};
