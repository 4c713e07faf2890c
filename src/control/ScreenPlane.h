#pragma once
// Where a screen point lands on the battlefield: the plane z = 0, seen through
// the orthographic camera the renderer draws the world with.
#include <glm/glm.hpp>

namespace Platform {
class Camera;
class Engine;
}  // namespace Platform

struct ScreenPlane {
    // The main camera: the one the renderer draws the world through, or null.
    static Platform::Camera* MainCamera(Platform::Engine& engine);
    // The screen point (pixels, origin top-left) as a world point, re-expressed in
    // the camera's axes and flattened onto z = 0.
    static glm::vec3 Project(const Platform::Camera& camera, glm::vec2 screenPoint);
};
