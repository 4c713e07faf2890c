#pragma once
// The orthographic camera the battle is seen through. It looks down +z from its
// transform; the orthographic size is half the visible height in world units and
// the aspect comes from the viewport (the window's drawable size in pixels).
// Screen coordinates are pixels with the origin at the top-left corner, y down,
// the same as SDL's mouse and touch positions, so input needs no flipping.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace Platform {

class Camera : public Component {
public:
    Camera();

    float OrthographicSize() const { return _orthographicSize; }
    // Sizes at or below zero would divide by zero in every conversion; they are refused.
    void SetOrthographicSize(float size);

    glm::vec2 ViewportSize() const { return _viewportSize; }
    void SetViewportSize(glm::vec2 pixels);
    // Width over height of the viewport.
    float Aspect() const { return _viewportSize.x / _viewportSize.y; }
    float PixelsPerUnit() const { return _viewportSize.y / (2.0f * _orthographicSize); }
    // Half the visible width in world units.
    float HalfWidth() const { return _orthographicSize * Aspect(); }

    // World point to screen pixels; z is the distance in front of the camera.
    glm::vec3 WorldToScreen(glm::vec3 world) const;
    // Screen pixels (z = distance in front of the camera) to a world point.
    glm::vec3 ScreenToWorld(glm::vec3 screen) const;

private:
    float _orthographicSize = 5.0f;
    glm::vec2 _viewportSize{540.0f, 960.0f};
};

}  // namespace Platform
