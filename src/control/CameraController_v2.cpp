/*
 * Picks a framing when the level changes or a battle starts or stops, and brings the camera's
 * position and size to it. These events go through Apply, which records the settings, fit, aspect
 * and clear area; Target turns that record into a position and size. LateUpdate compares the
 * record with the current screen and calls Target again when they differ, so a resize needs no
 * event. The level controller and battle events must be set before Awake, which subscribes to
 * them.
 */
#include "control/CameraController_v2.h"

#include <algorithm>

#include "control/Camera2DScaler.h"
#include "control/IFramingArea.h"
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

// A negative move time becomes 0, which Apply treats as an instant move.
CameraController_v2::CameraController_v2(const CameraSettings& defaultSettings, float cameraMoveTime)
    : _defaultSettings(defaultSettings), _cameraMoveTime(std::max(0.0f, cameraMoveTime)) {
    SetTicks(false, true);
}

void CameraController_v2::Inject(Platform::Container& container) {
    if (!_levelController) _levelController = container.Resolve<LevelController>();
    if (!_camera2DScaler) _camera2DScaler = container.Resolve<Camera2DScaler>();
    // The container's events are used only if neither was set before. With just one set, the other
    // stays null and Awake skips it.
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
    Apply(_defaultSettings, true, true, Fit::Band);
}

void CameraController_v2::OnDestroy() {
    _levelChanged.Release();
    _started.Release();
    _stopped.Release();
    KillTweens();
}

void CameraController_v2::KillTweens() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Moves are cancelled by the transform's address and size tweens by this object's, so both
    // calls are needed.
    tweens.Kill(&GetTransform());
    tweens.Kill(this);
}

void CameraController_v2::OnLevelChanged(LevelInfo& level) {
    Apply(level.CurrentCameraSettings(), false, true, Fit::Band);
}

void CameraController_v2::OnGameStarted() {
    LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    Stage* stage = level ? level->CurrentStage() : nullptr;
    if (!stage) {
        Platform::Log::Warning(ClassName(), "battle started without a current stage; the framing stays");
        return;
    }
    // Not forced relative: the stage's size adapts to the screen only if its own settings ask for
    // it.
    Apply(stage->CurrentCameraSettings(), false, false, Fit::Stage);
}

void CameraController_v2::OnGameStopped() {
    LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    // Returns to the level's framing, or to the default one when there is no level.
    Apply(level ? level->CurrentCameraSettings() : _defaultSettings, false, true, Fit::Band);
}

// With size 10, an adapted size of 12.5 and limits 8 to 11, the result is 10 when neither flag is
// set, 12.5 when only `isRelativeScale` is, and 11 whenever the settings use a relative size. The
// limits apply only in that last case.
float CameraController_v2::SizeFor(const CameraSettings& settings, bool isRelativeScale) {
    if (!isRelativeScale && !settings.UseRelativeSize) return settings.Size;
    if (!_camera2DScaler) return settings.Size;  // nothing to adapt with: the designed size
    const float relative = _camera2DScaler->GetRelativeScale(settings.Size);
    if (!settings.UseRelativeSize) return relative;
    return std::clamp(relative, settings.MinSize, std::max(settings.MinSize, settings.MaxSize));
}

void CameraController_v2::SetAroundBattleBand(float top, float bottom) {
    top = std::clamp(top, 0.0f, 1.0f);
    bottom = std::clamp(bottom, 0.0f, 1.0f);
    // This also refuses an inverted band: top 0.4 with bottom 0.3 gives -0.1. The previous band
    // stays in force.
    if (bottom - top < MIN_BAND) {
        Platform::Log::Warning(ClassName(), "A band thinner than a twentieth of the screen is ignored");
        return;
    }
    _bandTop = top;
    _bandBottom = bottom;
    // The framing on screen now moves into the new band.
    if (_cam && _appliedFit == Fit::Band) Apply(_applied, true, _appliedRelative, Fit::Band);
}

// Without a framing area both fits get the whole viewport, which is empty when there is no camera.
Platform::ScreenRect CameraController_v2::AreaFor(Fit fit) const {
    const Platform::ScreenRect screen{{0.0f, 0.0f}, _cam ? _cam->ViewportSize() : glm::vec2(0.0f)};
    if (!_framingArea) return screen;
    return fit == Fit::Stage ? _framingArea->BattleArea() : _framingArea->AroundBattleArea();
}

// Needs a camera and an up-to-date `_appliedArea`; Apply and LateUpdate, which reach this through
// Target, ensure both. A clear area from y 200 to 800 on a 1000 pixel high screen gives 0.2 to
// 0.8.
glm::vec2 CameraController_v2::Band() const {
    if (!_framingArea) return {_bandTop, _bandBottom};
    const float height = _cam->ViewportSize().y;
    const glm::vec2 band =
        height > 0.0f ? glm::vec2(_appliedArea.min.y, _appliedArea.max.y) / height : glm::vec2(0, 1);
    // An interface that leaves almost nothing clear gets the whole screen rather than a sliver.
    return band.y - band.x < MIN_BAND ? glm::vec2(0.0f, 1.0f) : band;
}

StageFraming::Framing CameraController_v2::Target() {
    StageFraming::Framing target{_applied.Position, SizeFor(_applied, _appliedRelative)};
    switch (_appliedFit) {
        case Fit::Band: {
            // The designed view fills the band: its centre sits at the band's centre, so
            // the camera moves by the band's offset from the screen's (world y is up).
            const glm::vec2 band = Band();
            // The size is enlarged first because the shift below is measured in the new size. A
            // band of 0.2 to 0.6 turns size 10 into 25 and lowers the camera by 0.2 * 25 = 5,
            // which lifts the designed centre to 0.4 from the top, the middle of the band.
            target.size /= band.y - band.x;
            target.position.y -= (1.0f - band.x - band.y) * target.size;
            return target;
        }
        case Fit::Stage: {
            LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
            Stage* stage = level ? level->CurrentStage() : nullptr;
            StageFraming::Bounds bounds;
            // With no stage, or no bounds to be had from its buildings, the designed framing is
            // used unfitted.
            if (!stage || !StageFraming::BoundsOf(stage->Buildings(), bounds)) return target;
            return StageFraming::Fit(target, bounds, _cam->ViewportSize(), _appliedArea);
        }
    }
    return target;
}

void CameraController_v2::Apply(const CameraSettings& settings, bool isInstant, bool isRelativeScale,
                                Fit fit) {
    // Nothing is recorded without a camera.
    if (!_cam) return;
    // Earlier tweens have to go first, or they would keep pulling the camera to the old framing.
    KillTweens();
    _applied = settings;
    _appliedRelative = isRelativeScale;
    _appliedFit = fit;
    // The aspect and area are stored before Target, which reads the area. They also keep
    // LateUpdate from seeing a difference on the next frame and cutting the tween short.
    _appliedAspect = _cam->Aspect();
    _appliedArea = AreaFor(fit);
    const StageFraming::Framing target = Target();
    Platform::Transform& transform = GetTransform();
    if (isInstant || _cameraMoveTime <= 0.0f) {
        transform.SetPosition(target.position);
        _cam->SetOrthographicSize(target.size);
        return;
    }
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Position and size run for the same time, so they arrive together.
    tweens.Move(transform, target.position, _cameraMoveTime);
    Platform::Camera* camera = _cam;
    tweens
        .To<float>([camera] { return camera->OrthographicSize(); },
                   [camera](float value) { camera->SetOrthographicSize(value); }, target.size,
                   _cameraMoveTime)
        .SetTag(this)
        .SetLink(*this);
}

void CameraController_v2::LateUpdate() {
    if (!_cam) return;
    const bool reshaped = _cam->Aspect() != _appliedAspect;
    const Platform::ScreenRect area = AreaFor(_appliedFit);
    // While nothing has changed, a running tween is left alone.
    if (!reshaped && area == _appliedArea) return;
    // The window changed shape or the interface moved: the framing is worked out again, at once.
    _appliedAspect = _cam->Aspect();
    _appliedArea = area;
    const StageFraming::Framing target = Target();
    // Both tweens are stopped before their values are written, since either would go on towards
    // the outdated target. A change in the middle of a move therefore jumps straight to its end.
    GetEngine().Service<Platform::TweenManager>().Kill(this);
    _cam->SetOrthographicSize(target.size);
    GetEngine().Service<Platform::TweenManager>().Kill(&GetTransform());
    GetTransform().SetPosition(target.position);
}
