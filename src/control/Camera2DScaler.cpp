/*
 * Keeps the visible width the same across screen shapes by multiplying a size by the reference
 * aspect over the camera's aspect. The constructor fixes the reference aspect, Awake can apply a
 * clamped start size, and GetRelativeScale does the same sum for callers without the clamp.
 */
#include "control/Camera2DScaler.h"

#include <algorithm>
#include <string>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {
constexpr float REFERENCE_ASPECT = 540.0f / 960.0f;
}

Camera2DScaler::Camera2DScaler(const Settings& settings, Platform::Camera* camera)
    : _settings(settings), _camera(camera), _targetAspect(REFERENCE_ASPECT) {
    SetTicks(false, false);
    const glm::ivec2 resolution = _settings.targetResolution;
    if (resolution.x > 0 && resolution.y > 0) {
        _targetAspect = static_cast<float>(resolution.x) / static_cast<float>(resolution.y);
    } else {
        // A zero or negative side would make every size zero or negative.
        Platform::Log::Warning("Camera2DScaler", "reference resolution " + std::to_string(resolution.x) + "x" +
                                                     std::to_string(resolution.y) + " is not usable; 540x960 is used");
    }
}

void Camera2DScaler::Awake() {
    if (!_camera) _camera = GetComponent<Platform::Camera>();
    if (_settings.setOnStart && _camera) {
        _defaultWidth = _targetAspect * _settings.targetSize;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        _camera->SetOrthographicSize(std::clamp(_defaultWidth / _camera->Aspect(), _settings.minSize,
                                                std::max(_settings.minSize, _settings.maxSize)));
    }
}

// Size 5 at aspect 0.5625 gives width 2.8125; a camera of aspect 0.45 then needs size 6.25.
float Camera2DScaler::GetRelativeScale(float size) {
    _defaultWidth = _targetAspect * size;
    if (!_camera) _camera = GetComponent<Platform::Camera>();
    // Without a camera the ratio is 1 and `size` comes back unchanged.
    const float aspect = _camera ? _camera->Aspect() : _targetAspect;
    return _targetAspect * size / aspect;
}
