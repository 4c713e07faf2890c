#pragma once
// A free camera for touch handlers: pans with the finger inside position limits,
// drifts on after a release and eases back inside the limits, pans at the screen
// edges while a building is dragged, zooms within size limits, and moves to the
// player's start building when a level changes. The battle's input does not call
// its touch operations; a scene may.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class Building;
class LevelController;
class LevelInfo;

namespace Platform {
class Camera;
}

class CameraController : public Platform::Component {
public:
    struct Settings {
        glm::vec2 xLimit{-7.0f, 7.0f};
        glm::vec2 yLimit{-13.0f, 13.0f};
        glm::vec2 sizeLimit{14.0f, 25.0f};
        float dump = 10.0f;            // drift follow rate
        float cornersPercent = 0.1f;   // screen border fraction that pans
    };
    static constexpr float CAMERA_Z = -10.0f;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float ZOOM_TIME = 0.5f;

    CameraController() : CameraController(Settings{}) {}
    explicit CameraController(const Settings& settings);

    void Inject(Platform::Container& container) override;
    void SetLevelController(LevelController* levels) { _levelController = levels; }

    glm::vec3 ClampPosition(glm::vec3 position, float offset) const;
    glm::vec3 GetTouchPosition(glm::vec2 screenPoint) const;
    void HandleTapDown(glm::vec2 screenPoint);
    void HandleDragWithBuilding(Building& source, glm::vec2 screenPoint);
    void HandleDragWithoutBuilding(glm::vec2 screenPoint);
    void HandleTapUp();
    bool IsNearScreenCorner(glm::vec2 screenPoint) const;
    void ZoomCamera(float delta);
    void Zoom(float size);

    bool IsReleased() const { return _released; }
    glm::vec3 LastDelta() const { return _lastDelta; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnLevelChanged(LevelInfo& level);
    void KillTweens();

    Settings _settings;
    LevelController* _levelController = nullptr;
    Platform::Camera* _cam = nullptr;
    float _startZoom = 0.0f;
    glm::vec3 _startTap{0.0f};
    glm::vec3 _lastDelta{0.0f};
    bool _released = true;
    Platform::Subscription _levelChanged;
};
