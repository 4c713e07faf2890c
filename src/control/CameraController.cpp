/*
 * Pans and zooms a camera from touch calls, partly through tweens and partly by writing the
 * position directly. Position tweens are cancelled through the transform's address and size tweens
 * through the controller's, so either can be stopped alone. `_released` decides what moves the
 * camera: while it is false the drag handlers do, and once it is true LateUpdate drifts it by
 * `_lastDelta`. HandleTapDown has to precede a plain drag, because it sets the point the drag is
 * measured from.
 */
#include "control/CameraController.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

CameraController::CameraController(const Settings& settings) : _settings(settings) { SetTicks(false, true); }

void CameraController::Inject(Platform::Container& container) {
    // A controller set beforehand takes precedence over the container's.
    if (!_levelController) _levelController = container.Resolve<LevelController>();
}

void CameraController::Awake() {
    _cam = GetComponent<Platform::Camera>();
    if (!_cam) Platform::Log::Error(ClassName(), "no camera on " + GetGameObject().Name() + "; it stays put");
    _startZoom = _cam ? _cam->OrthographicSize() : 0.0f;
    if (_levelController)
        _levelChanged.Reset(_levelController->LevelChanged(), [this](LevelInfo& level) { OnLevelChanged(level); });
}

void CameraController::OnDestroy() {
    // The handler captures this object, so the subscription ends with it.
    _levelChanged.Release();
    KillTweens();
}

void CameraController::KillTweens() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(&GetTransform());
    tweens.Kill(this);
}

// `offset` widens the limits on both sides: x limits of -7 and 7 with offset 1 allow -8 to 8. The
// incoming z is replaced, so the camera keeps its fixed depth.
glm::vec3 CameraController::ClampPosition(glm::vec3 position, float offset) const {
    return {std::clamp(position.x, _settings.xLimit.x - offset, _settings.xLimit.y + offset),
            std::clamp(position.y, _settings.yLimit.x - offset, _settings.yLimit.y + offset), CAMERA_Z};
}

glm::vec3 CameraController::GetTouchPosition(glm::vec2 screenPoint) const {
    if (!_cam) return glm::vec3(0.0f);
    glm::vec3 world = _cam->ScreenToWorld(glm::vec3(screenPoint, 0.0f));
    world.z = 0.0f;
    return world;
}

void CameraController::OnLevelChanged(LevelInfo& level) {
    Platform::Transform& transform = GetTransform();
    // The running move is stopped even if the new level has no start building; the camera then
    // stays where it is.
    GetEngine().Service<Platform::TweenManager>().Kill(&transform);
    Building* start = level.GetPlayerStartBuilding();
    if (!start) return;
    GetEngine().Service<Platform::TweenManager>().Move(
        transform, ClampPosition(start->GetTransform().Position(), 0.0f), MOVE_TIME);
}

void CameraController::HandleTapDown(glm::vec2 screenPoint) {
    GetEngine().Service<Platform::TweenManager>().Kill(&GetTransform());
    _startTap = GetTouchPosition(screenPoint);
    _released = false;
}

void CameraController::HandleDragWithoutBuilding(glm::vec2 screenPoint) {
    // After a release, drags are ignored until the next tap down.
    if (_released) return;
    Platform::Transform& transform = GetTransform();
    GetEngine().Service<Platform::TweenManager>().Kill(&transform);
    const glm::vec3 touch = GetTouchPosition(screenPoint);
    // Start minus touch, so the ground follows the finger: a touch going from x 2 to x 3 moves the
    // camera by -1.
    const glm::vec3 step = _startTap - touch;
    transform.SetPosition(ClampPosition(step + transform.Position(), 0.0f));
    _lastDelta = glm::vec3(step.x, step.y, 0.0f);
    // Converted again because the camera has just moved and the same screen point now maps
    // elsewhere in the world. Reusing `touch` would count the camera's own move as finger motion
    // on the next drag.
    _startTap = GetTouchPosition(screenPoint);
}

void CameraController::HandleDragWithBuilding(Building&, glm::vec2 screenPoint) {
    _released = false;
    Platform::Transform& transform = GetTransform();
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(&transform);
    // Each call near an edge restarts the move from the current position towards the point under
    // the finger.
    if (IsNearScreenCorner(screenPoint))
        tweens.Move(transform, ClampPosition(GetTouchPosition(screenPoint), 0.0f), MOVE_TIME);
    // Cleared so that releasing a dragged building causes no drift.
    _lastDelta = glm::vec3(0.0f);
    _startTap = GetTouchPosition(screenPoint);
}

// Tests the whole border, not just the corners: with 0.1 on a 1000 pixel wide screen, x up to 100
// or from 900 counts at any height.
bool CameraController::IsNearScreenCorner(glm::vec2 screenPoint) const {
    if (!_cam) return false;
    const glm::vec2 screen = _cam->ViewportSize();
    const glm::vec2 fraction = screenPoint / screen;
    const float edge = _settings.cornersPercent;
    return fraction.x <= edge || fraction.x >= 1.0f - edge || fraction.y <= edge || fraction.y >= 1.0f - edge;
}

// Ends an edge pan at once and hands the position to LateUpdate.
void CameraController::HandleTapUp() {
    _released = true;
    GetEngine().Service<Platform::TweenManager>().Kill(&GetTransform());
}

// `delta` is a factor, not an amount to add: size 20 with 1.1 becomes 22.
void CameraController::ZoomCamera(float delta) {
    if (!_cam) return;
    const float size = std::clamp(_cam->OrthographicSize() * delta, _settings.sizeLimit.x, _settings.sizeLimit.y);
    _startZoom = size;
    _cam->SetOrthographicSize(size);
}

void CameraController::Zoom(float size) {
    if (!_cam) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Only the earlier zoom is stopped; a position move goes on.
    tweens.Kill(this);
    Platform::Camera* camera = _cam;
    tweens.To<float>([camera] { return camera->OrthographicSize(); },
                     [camera](float value) { camera->SetOrthographicSize(value); },
                     std::clamp(size, _settings.sizeLimit.x, _settings.sizeLimit.y), ZOOM_TIME)
        .SetTag(this)
        .SetLink(*this);
}

void CameraController::LateUpdate() {
    if (!_released) return;
    const float deltaTime = GetTime().DeltaTime();
    Platform::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const float k = std::clamp(_settings.dump * deltaTime, 0.0f, 1.0f);
    // The goal is clamped before easing, so a camera outside the limits is drawn back even when
    // the drift is zero. With a rate of 10 and a 0.016 s frame it covers 0.16 of the way.
    transform.SetPosition(position + (ClampPosition(position + _lastDelta, 0.0f) - position) * k);
    // A 0.02 s frame keeps 0.92 of the drift.
    _lastDelta *= std::max(0.0f, 1.0f - 4.0f * deltaTime);  // a long frame stops the drift, never reverses it
}
