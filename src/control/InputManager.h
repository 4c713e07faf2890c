#pragma once
// Turns the player's touch into send orders. A touch that begins on one of the
// player's buildings selects it as a source; resting the finger on more of them
// adds them (or, with several, removes them again); the building under the finger
// is highlighted as the target; releasing over it orders every source there.
// Only the first finger of the touch service is followed. TargetArrow, on the
// same object, draws the arrows this component drives.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Building;
class IBattleState;
class IVibration;
class LevelController;
class TargetArrow;

namespace Platform {
class Camera;
class Collider2D;
}  // namespace Platform

class InputManager : public Platform::Component {
public:
    static constexpr int HIT_BUFFER_SIZE = 10;

    InputManager();

    // Raised after the sources were ordered to a target.
    static Platform::Event<>& Sent();

    void Inject(Platform::Container& container) override;
    void SetServices(LevelController* levels, IBattleState* battle, IVibration* vibration);
    void SetCamera(Platform::Camera* camera) { _cam = camera; }
    void SetBuildingMask(std::uint32_t mask) { _buildingMask = mask; }
    void SetMultiselectRange(float range) { _multiselectRange = range; }
    void SetTimeForMultiselectAdding(float seconds) { _timeForMultiselectAdding = seconds; }

    // The building whose touch collider holds the screen point, nearest first; an
    // inactive building is never returned.
    Building* GetBuildingUnderTouch(glm::vec2 screenPoint);
    Building* GetClosestBuilding(glm::vec2 screenPoint) { return GetBuildingUnderTouch(screenPoint); }

    void HandleTapDown(glm::vec2 screenPoint);
    void HandleDrag(glm::vec2 screenPoint);
    void HandleTapUp();
    void RemoveBuilding(Building& building);

    // Selected sources in order of selection (destroyed ones read as null).
    std::vector<Building*> ActiveSources() const;
    Building* LastSelectedTarget() const { return _lastSelectedTargetBuilding.Get(); }
    glm::vec3 ProjectedPoint() const { return _projectedPoint; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SelectAsSource(Building& building);
    void DeselectLast();
    void ClearTarget();
    bool IsSource(const Building& building) const;
    bool IsInRange(const Building& building) const;
    // Times the rest on `building`; true once it lasted long enough.
    bool RestedLongEnough(const Building* building);

    std::uint32_t _buildingMask;
    float _multiselectRange = 1.0f;
    float _timeForMultiselectAdding = 0.25f;

    LevelController* _levelController = nullptr;
    IVibration* _vibrationManager = nullptr;
    IBattleState* _gameplayController = nullptr;
    Platform::Camera* _cam = nullptr;
    TargetArrow* _targetArrow = nullptr;

    // Refs: a building destroyed mid-drag reads as gone instead of dangling.
    std::vector<Platform::Ref<Building>> _activeSources;
    Platform::Ref<Building> _lastSelectedTargetBuilding;
    Platform::Ref<Building> _buildingHitThisFrame;
    Platform::Ref<Building> _buildingHitLastFrame;
    bool _isTouchStartedOnBuilding = false;
    bool _wasBuildingInteracted = false;
    glm::vec3 _projectedPoint{0.0f};
    int _currentFingerId = -1;
    float _multiselectTimer = 0.0f;
    std::vector<Platform::Collider2D*> _hitResults;

    Platform::Subscription _levelChanged, _levelDestroyed, _occupied;
};
