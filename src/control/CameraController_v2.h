#pragma once
// Frames the battle with the orthographic camera on the same object: the level's
// framing around battles, the current stage's framing during one, tweened. Sizes
// marked relative are adapted to the window's shape through Camera2DScaler, and
// adapted again when the window's shape changes.
#include "control/CameraSettings.h"
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class Camera2DScaler;
class LevelController;
class LevelInfo;

namespace Platform {
class Camera;
}

class CameraController_v2 : public Platform::Component {
public:
    static constexpr float DEFAULT_MOVE_TIME = 1.0f;

    explicit CameraController_v2(const CameraSettings& defaultSettings = {}, float cameraMoveTime = DEFAULT_MOVE_TIME);

    void Inject(Platform::Container& container) override;
    void SetLevelController(LevelController* levels) { _levelController = levels; }
    // Battle start and stop notices (normally the injected battle controller's).
    void SetBattleEvents(Platform::Event<>* gameStarted, Platform::Event<StopType>* gameStopped) {
        _gameStarted = gameStarted;
        _gameStopped = gameStopped;
    }
    void SetScaler(Camera2DScaler* scaler) { _camera2DScaler = scaler; }

    void ApplyCameraSettings(const CameraSettings& settings, bool isInstant, bool isRelativeScale);
    // The part of the screen height (fractions from the top, 0 to 1) that the framing
    // around battles fills: the menu keeps its title and cards clear of the level.
    // The whole screen (0, 1) by default; battles always use the whole screen.
    void SetAroundBattleBand(float top, float bottom);
    // The orthographic size `settings` asks for on this screen.
    float SizeFor(const CameraSettings& settings, bool isRelativeScale);

    const CameraSettings& DefaultSettings() const { return _defaultSettings; }
    float CameraMoveTime() const { return _cameraMoveTime; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply(const CameraSettings& settings, bool isInstant, bool isRelativeScale, bool inBand);
    // The size and position that put `settings` into the band.
    float BandSize(float size) const;
    glm::vec3 BandPosition(const CameraSettings& settings, float bandSize) const;
    void OnLevelChanged(LevelInfo& level);
    void OnGameStarted();
    void OnGameStopped();
    void KillTweens();

    CameraSettings _defaultSettings;
    float _cameraMoveTime;
    LevelController* _levelController = nullptr;
    Platform::Event<>* _gameStarted = nullptr;
    Platform::Event<StopType>* _gameStopped = nullptr;
    Camera2DScaler* _camera2DScaler = nullptr;
    Platform::Camera* _cam = nullptr;

    // The framing last asked for, re-sized when the window's shape changes.
    CameraSettings _applied;
    bool _appliedRelative = false;
    bool _appliedInBand = false;
    float _bandTop = 0.0f;
    float _bandBottom = 1.0f;
    float _appliedAspect = 0.0f;

    Platform::Subscription _levelChanged, _started, _stopped;
};
