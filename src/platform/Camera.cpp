/*
 * Converts between world points and viewport pixels, with one scale for both axes taken from the
 * viewport height and the orthographic size. The two conversions undo each other, so a change to
 * one must be mirrored in the other.
 */
#include "platform/Camera.h"

#include "platform/Log.h"
#include "platform/Transform.h"

namespace Platform {

Camera::Camera() { SetTicks(false, false); }

void Camera::SetOrthographicSize(float size) {
    // The negated comparison also refuses NaN, which `size <= 0` would let through.
    if (!(size > 0.0f)) {
        Log::Warning("Camera", "orthographic size must be above zero; kept " + std::to_string(_orthographicSize));
        return;
    }
    _orthographicSize = size;
}

void Camera::SetViewportSize(glm::vec2 pixels) {
    // A minimised window reports 0x0; keep the last usable size instead.
    if (pixels.x >= 1.0f && pixels.y >= 1.0f) _viewportSize = pixels;
}

glm::vec3 Camera::WorldToScreen(glm::vec3 world) const {
    const Transform& transform = GetTransform();
    const glm::vec3 local = glm::inverse(transform.Rotation()) * (world - transform.Position());
    const float pixelsPerUnit = PixelsPerUnit();
    // With the default 540x960 viewport and size 5 the scale is 96, so local (1, 1) lands on pixel
    // (366, 384).
    return {_viewportSize.x * 0.5f + local.x * pixelsPerUnit, _viewportSize.y * 0.5f - local.y * pixelsPerUnit, local.z};
}

glm::vec3 Camera::ScreenToWorld(glm::vec3 screen) const {
    const Transform& transform = GetTransform();
    const float unitsPerPixel = 1.0f / PixelsPerUnit();
    const glm::vec3 local{(screen.x - _viewportSize.x * 0.5f) * unitsPerPixel,
                          (_viewportSize.y * 0.5f - screen.y) * unitsPerPixel, screen.z};
    return transform.Position() + transform.Rotation() * local;
}

}  // namespace Platform
