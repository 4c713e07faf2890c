/*
 * Finds the camera that draws the world and converts screen pixels to battlefield points with it.
 */
#include "control/ScreenPlane.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"

Platform::Camera* ScreenPlane::MainCamera(Platform::Engine& engine) {
    return engine.Service<Platform::RendererService>().Get().GetCamera();
}

glm::vec3 ScreenPlane::Project(const Platform::Camera& camera, glm::vec2 screenPoint) {
    const glm::vec3 world = camera.ScreenToWorld(glm::vec3(screenPoint, 0.0f));
    // Rotates about the world origin, so the camera's position is not subtracted.
    glm::vec3 local = glm::inverse(camera.GetTransform().Rotation()) * world;
    local.z = 0.0f;
    return local;
}
