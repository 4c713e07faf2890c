#pragma once
// Frames the battle with the orthographic camera on the same object: the level's
// framing around battles, the current stage's framing during one, tweened. Sizes
// marked relative are adapted to the window's shape through Camera2DScaler, and
// adapted again when the window's shape changes. Around battles the level's
// framing fills the band of the screen the menu leaves clear; during a battle
// the stage's framing is widened or shifted, if it must be, so that every
// building of the stage stays inside the part of the screen the HUD and the
// banner leave clear (both from IFramingArea).
#include "control/CameraSettings.h"
#include "control/StageFraming.h"
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class Camera2DScaler;
class IFramingArea;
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
    // What the interface leaves clear of the screen; without one the battle uses it all.
    void SetFramingArea(const IFramingArea* area) { _framingArea = area; }

    // The part of the screen height (fractions from the top, 0 to 1) that the framing
    // around battles fills, so a menu keeps its title and cards clear of the level;
    // the whole screen (0, 1) by default. A framing area, when there is one, gives
    // the band instead, measured from the interface on this screen.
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
    enum class Fit { Band, Stage };
    static constexpr float MIN_BAND = 0.05f;

    void Apply(const CameraSettings& settings, bool isInstant, bool isRelativeScale, Fit fit);
    // Where the camera goes and its size for what was last applied, on this screen.
    StageFraming::Framing Target();
    // The part of the screen `fit` frames into, in viewport pixels.
    Platform::ScreenRect AreaFor(Fit fit) const;
    // The band around battles, as fractions of the screen height from the top.
    glm::vec2 Band() const;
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
    const IFramingArea* _framingArea = nullptr;
    Platform::Camera* _cam = nullptr;

    // The framing last asked for, re-sized when the window's shape changes.
    CameraSettings _applied;
    bool _appliedRelative = false;
    Fit _appliedFit = Fit::Band;
    float _bandTop = 0.0f;
    float _bandBottom = 1.0f;
    float _appliedAspect = 0.0f;
    Platform::ScreenRect _appliedArea;

    Platform::Subscription _levelChanged, _started, _stopped;
};
