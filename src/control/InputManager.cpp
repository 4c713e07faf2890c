/*
 * Follows one finger per frame: Update hands its press, drag and release to HandleTapDown,
 * HandleDrag and HandleTapUp. A press selects a source, drags extend or shrink the selection and
 * move the highlighted target, and the release sends the sources to that target. The three share
 * the source list and the target, held as Refs. GetBuildingUnderTouch also stores the projected
 * point that IsInRange reads, so the hit test has to come before any range check.
 */
#include "control/InputManager.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "battlefield/IBattleState.h"
#include "battlefield/IVibration.h"
#include "control/ScreenPlane.h"
#include "control/TargetArrow.h"
#include "flow/LevelBuilder.h"
#include "flow/LevelController.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/Touch.h"
#include "platform/Transform.h"

InputManager::InputManager() : _buildingMask(1u << LevelBuilder::BUILDING_LAYER) {
    _hitResults.reserve(HIT_BUFFER_SIZE);
}

Platform::Event<>& InputManager::Sent() {
    static Platform::Event<> sent;
    return sent;
}

// Fills only the services that are still null, so those given earlier through SetServices are
// kept.
void InputManager::Inject(Platform::Container& container) {
    if (!_levelController) _levelController = container.Resolve<LevelController>();
    if (!_gameplayController) _gameplayController = container.Resolve<IBattleState>();
    if (!_vibrationManager) _vibrationManager = container.Resolve<IVibration>();
}

void InputManager::SetServices(LevelController* levels, IBattleState* battle, IVibration* vibration) {
    _levelController = levels;
    _gameplayController = battle;
    _vibrationManager = vibration;
}

// The level subscription is made once, here, so a level controller supplied later is used but its
// LevelChanged is not heard.
void InputManager::Awake() {
    if (!_cam) _cam = ScreenPlane::MainCamera(GetEngine());
    _targetArrow = GetComponent<TargetArrow>();
    if (_levelController)
        _levelChanged.Reset(_levelController->LevelChanged(), [this](LevelInfo&) { _activeSources.clear(); });
    _occupied.Reset(Building::BuildingOccupied(), [this](Building& building, PlayerType) { RemoveBuilding(building); });
}

// The callbacks capture this, so they must be released before the component goes.
void InputManager::OnDestroy() {
    _levelChanged.Release();
    _occupied.Release();
}

std::vector<Building*> InputManager::ActiveSources() const {
    std::vector<Building*> sources;
    sources.reserve(_activeSources.size());
    for (const auto& source : _activeSources) sources.push_back(source.Get());
    return sources;
}

void InputManager::Update() {
    if (!_gameplayController || (!_gameplayController->IsGameStarted() && !_gameplayController->IsTutorial())) return;
    const auto& fingers = GetEngine().Service<Platform::Touch>().Fingers();
    if (fingers.empty()) return;
    const Platform::Finger& finger = fingers.front();
    if (finger.Down() && !finger.IsOverGui) {
        _currentFingerId = finger.Index;
        HandleTapDown(finger.ScreenPosition);
    }
    // If another finger becomes the front one in mid-touch, its index differs and it is ignored
    // until it goes down itself.
    if (_currentFingerId != finger.Index) return;
    if (finger.IsActive()) {
        if (!finger.IsOverGui)
            HandleDrag(finger.ScreenPosition);
        else
            ClearTarget();  // a release over the interface must not send to the last building aimed at
    }
    if (finger.Up()) {
        // HandleTapUp reads the stored target, so clearing it first turns a release over the
        // interface into a plain deselect.
        if (finger.IsOverGui) ClearTarget();
        HandleTapUp();
        _currentFingerId = -1;
    }
}

// Projects the point, collects the colliders there and keeps the one whose own position is
// closest; on a tie the earlier hit stays. Returns null without a camera, and then the stored
// projected point keeps its old value.
Building* InputManager::GetBuildingUnderTouch(glm::vec2 screenPoint) {
    if (!_cam) _cam = ScreenPlane::MainCamera(GetEngine());
    if (!_cam) return nullptr;
    _projectedPoint = ScreenPlane::Project(*_cam, screenPoint);
    GetEngine().Service<Platform::Physics2D>().OverlapCircleAll(glm::vec2(_projectedPoint), 0.0f, _buildingMask,
                                                                _hitResults);
    if (_hitResults.size() > HIT_BUFFER_SIZE) _hitResults.resize(HIT_BUFFER_SIZE);
    Building* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Platform::Collider2D* collider : _hitResults) {
        Building* building = collider->GetComponentInParent<Building>();
        if (!building || building->IsInactive() || building->IsDestroying()) continue;
        const glm::vec3 offset = collider->GetTransform().Position() - _projectedPoint;
        const float distance = glm::dot(offset, offset);
        if (!nearest || distance < nearestDistance) {
            nearest = building;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void InputManager::HandleTapDown(glm::vec2 screenPoint) {
    Building* building = GetBuildingUnderTouch(screenPoint);
    // Stored before the ownership check, so a press on a building of another player also makes
    // HandleTapUp clear the selection.
    _buildingHitThisFrame.Reset(building);
    if (!building || !building->IsFirstPlayer()) return;
    _isTouchStartedOnBuilding = true;
    if (!building->IsSelected()) SelectAsSource(*building);
}

void InputManager::SelectAsSource(Building& building) {
    _activeSources.emplace_back(&building);
    building.SelectAsSource();
    if (_targetArrow) _targetArrow->CreateArrow(building);
    if (_vibrationManager) _vibrationManager->VibratePeekTimeout();
}

// Does nothing for a building that is not selected, which lets the BuildingOccupied handler pass
// on every building it hears about.
void InputManager::RemoveBuilding(Building& building) {
    auto found = std::find_if(_activeSources.begin(), _activeSources.end(),
                              [&building](const auto& source) { return source.Get() == &building; });
    if (found == _activeSources.end()) return;
    _activeSources.erase(found);
    if (_targetArrow) _targetArrow->HideArrow(building);
    if (_vibrationManager) _vibrationManager->VibratePeekTimeout();
}

bool InputManager::IsSource(const Building& building) const {
    return std::any_of(_activeSources.begin(), _activeSources.end(),
                       [&building](const auto& source) { return source.Get() == &building; });
}

// Compares squared lengths to avoid a square root. With the default range of 1, an offset of (0.6,
// 0.7, 0) gives 0.85 and is in range, while a distance of exactly 1 is not. A building's z counts
// too, since the projected point has z = 0.
bool InputManager::IsInRange(const Building& building) const {
    const glm::vec3 offset = building.GetTransform().Position() - _projectedPoint;
    return glm::dot(offset, offset) < _multiselectRange * _multiselectRange;
}

bool InputManager::RestedLongEnough(const Building* building) {
    if (building != _buildingHitLastFrame.Get()) {
        _multiselectTimer = 0.0f;
        return false;
    }
    _multiselectTimer += GetTime().DeltaTime();
    if (_multiselectTimer < _timeForMultiselectAdding) return false;
    _multiselectTimer = 0.0f;
    _wasBuildingInteracted = true;
    return true;
}

void InputManager::ClearTarget() {
    if (Building* target = _lastSelectedTargetBuilding.Get()) target->Deselect();
    _lastSelectedTargetBuilding.Reset();
}

void InputManager::HandleDrag(glm::vec2 screenPoint) {
    if (_activeSources.empty() || !_isTouchStartedOnBuilding) return;
    Building* building = GetBuildingUnderTouch(screenPoint);
    // Moving to another building, or off one, allows a new rest to count. This has to be compared
    // before the end of the method overwrites last frame's hit.
    if (building != _buildingHitLastFrame.Get()) _wasBuildingInteracted = false;
    if (building) {
        // RestedLongEnough advances the timer and sets a flag, so it must stay last in both
        // conditions; placed earlier, it would count time for buildings that fail the other tests.
        if (IsSource(*building)) {
            // The last source is never removed by resting on it.
            if (building->IsFirstPlayer() && _activeSources.size() >= 2 && !_wasBuildingInteracted &&
                IsInRange(*building) && RestedLongEnough(building))
                RemoveBuilding(*building);
            ClearTarget();
        } else if (building->IsFirstPlayer() && !_wasBuildingInteracted && IsInRange(*building) &&
                   RestedLongEnough(building)) {
            SelectAsSource(*building);
        }
        if (building != _lastSelectedTargetBuilding.Get()) {
            ClearTarget();
            _lastSelectedTargetBuilding.Reset(building);
            building->SelectAsTarget();
        }
    } else {
        ClearTarget();
        if (_targetArrow) _targetArrow->ClearAim();
    }
    _buildingHitLastFrame.Reset(building);
}

void InputManager::HandleTapUp() {
    Building* target = _lastSelectedTargetBuilding.Get();
    if (!_activeSources.empty() && target) {
        bool ordered = false;
        // ActiveSources returns a copy, so the loop stays valid even if a building is occupied
        // during SendTo and RemoveBuilding erases it from the member list.
        for (const auto& source : ActiveSources()) {
            // A source can also be the target, because HandleDrag highlights whatever building is
            // under the finger; it must not send to itself.
            if (!source || source == target || source->IsInactive()) continue;
            // A source without a path to the target is refused (and logged) by SendTo.
            ordered = ordered || source->GetPath(*target) != nullptr;
            source->SendTo(*target);
        }
        // Only a real order counts: the tutorial moves on when it hears this.
        if (ordered) Sent().Raise();
        DeselectLast();
    }
    // Covers a press on a building that was released with no target, where the block above did not
    // run.
    if (_buildingHitThisFrame) DeselectLast();
    if (_targetArrow) _targetArrow->RemoveAim();
    if (target) {
        // RemoveAim keeps the arrows in TargetArrow's list while they fade, so an aim set after it
        // makes them swing to the target meanwhile.
        if (_targetArrow) _targetArrow->SetAim(&target->GetTransform());
        target->Deselect();
        _lastSelectedTargetBuilding.Reset();
    }
}

void InputManager::DeselectLast() {
    for (const auto& source : _activeSources)
        if (Building* building = source.Get()) building->Deselect();
    _activeSources.clear();
}
