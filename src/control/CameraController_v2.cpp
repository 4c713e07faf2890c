#include "control/CameraController_v2.h"

#include <algorithm>

#include "control/Camera2DScaler.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/Stage.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

CameraController_v2::CameraController_v2(const CameraSettings& defaultSettings, float cameraMoveTime)
    : _defaultSettings(defaultSettings), _cameraMoveTime(std::max(0.0f, cameraMoveTime)) {
    SetTicks(false, true);
}

void CameraController_v2::Inject(Platform::Container& container) {
    if (!_levelController) _levelController = container.Resolve<LevelController>();
    if (!_camera2DScaler) _camera2DScaler = container.Resolve<Camera2DScaler>();
    if (!_gameStarted && !_gameStopped)
        if (auto* gameplay = container.Resolve<GameplayController>()) {
            _gameStarted = &gameplay->GameStarted();
            _gameStopped = &gameplay->GameStopped();
        }
}

void CameraController_v2::Awake() {
    _cam = GetComponent<Platform::Camera>();
    if (!_cam) Platform::Log::Error(ClassName(), "no camera on " + GetGameObject().Name() + "; framing is skipped");
    if (!_camera2DScaler) _camera2DScaler = GetComponent<Camera2DScaler>();
    if (_levelController)
        _levelChanged.Reset(_levelController->LevelChanged(), [this](LevelInfo& level) { OnLevelChanged(level); });
    if (_gameStarted) _started.Reset(*_gameStarted, [this] { OnGameStarted(); });
    if (_gameStopped) _stopped.Reset(*_gameStopped, [this](StopType) { OnGameStopped(); });
    Apply(_defaultSettings, true, true, true);
}

void CameraController_v2::OnDestroy() {
    _levelChanged.Release();
    _started.Release();
    _stopped.Release();
    KillTweens();
}

void CameraController_v2::KillTweens() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(&GetTransform());
    tweens.Kill(this);
}

void CameraController_v2::OnLevelChanged(LevelInfo& level) {
    Apply(level.CurrentCameraSettings(), false, true, true);
}

void CameraController_v2::OnGameStarted() {
    LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    Stage* stage = level ? level->CurrentStage() : nullptr;
    if (!stage) {
        Platform::Log::Warning(ClassName(), "battle started without a current stage; the framing stays");
        return;
    }
    ApplyCameraSettings(stage->CurrentCameraSettings(), false, false);
}

void CameraController_v2::OnGameStopped() {
    LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    Apply(level ? level->CurrentCameraSettings() : _defaultSettings, false, true, true);
}

float CameraController_v2::SizeFor(const CameraSettings& settings, bool isRelativeScale) {
    if (!isRelativeScale && !settings.UseRelativeSize) return settings.Size;
    if (!_camera2DScaler) return settings.Size;  // nothing to adapt with: the designed size
    const float relative = _camera2DScaler->GetRelativeScale(settings.Size);
    if (!settings.UseRelativeSize) return relative;
    return std::clamp(relative, settings.MinSize, std::max(settings.MinSize, settings.MaxSize));
}

void CameraController_v2::ApplyCameraSettings(const CameraSettings& settings, bool isInstant, bool isRelativeScale) {
    Apply(settings, isInstant, isRelativeScale, false);
}

void CameraController_v2::SetAroundBattleBand(float top, float bottom) {
    top = std::clamp(top, 0.0f, 1.0f);
    bottom = std::clamp(bottom, 0.0f, 1.0f);
    if (bottom - top < 0.05f) {
        Platform::Log::Warning(ClassName(), "A band thinner than a twentieth of the screen is ignored");
        return;
    }
    _bandTop = top;
    _bandBottom = bottom;
    // The framing on screen now moves into the new band.
    if (_cam && _appliedInBand) Apply(_applied, true, _appliedRelative, true);
}

float CameraController_v2::BandSize(float size) const { return size / (_bandBottom - _bandTop); }

glm::vec3 CameraController_v2::BandPosition(const CameraSettings& settings, float bandSize) const {
    // The framed centre sits at the band's centre: the camera moves by the band's
    // offset from the screen's centre (world y points up, screen y down).
    const float center = 0.5f * (_bandTop + _bandBottom);
    glm::vec3 position = settings.Position;
    position.y -= (0.5f - center) * 2.0f * bandSize;
    return position;
}

void CameraController_v2::Apply(const CameraSettings& settings, bool isInstant, bool isRelativeScale,
                                bool inBand) {
    if (!_cam) return;
    KillTweens();
    _applied = settings;
    _appliedRelative = isRelativeScale;
    _appliedInBand = inBand;
    _appliedAspect = _cam->Aspect();
    float size = SizeFor(settings, isRelativeScale);
    glm::vec3 position = settings.Position;
    if (inBand) {
        size = BandSize(size);
        position = BandPosition(settings, size);
    }
    Platform::Transform& transform = GetTransform();
    if (isInstant || _cameraMoveTime <= 0.0f) {
        transform.SetPosition(position);
        _cam->SetOrthographicSize(size);
        return;
    }
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Move(transform, position, _cameraMoveTime);
    Platform::Camera* camera = _cam;
    tweens.To<float>([camera] { return camera->OrthographicSize(); },
                     [camera](float value) { camera->SetOrthographicSize(value); }, size, _cameraMoveTime)
        .SetTag(this)
        .SetLink(*this);
}

void CameraController_v2::LateUpdate() {
    if (!_cam || _cam->Aspect() == _appliedAspect) return;
    // The window changed shape: the framing's size is worked out again, at once.
    _appliedAspect = _cam->Aspect();
    GetEngine().Service<Platform::TweenManager>().Kill(this);
    const float size = SizeFor(_applied, _appliedRelative);
    if (!_appliedInBand) {
        _cam->SetOrthographicSize(size);
        return;
    }
    GetEngine().Service<Platform::TweenManager>().Kill(&GetTransform());
    _cam->SetOrthographicSize(BandSize(size));
    GetTransform().SetPosition(BandPosition(_applied, BandSize(size)));
}
