#pragma once
// One stage of a level: its buildings and spawn points. Earlier stages are shown
// as already the player's, the current one is played, later ones wait.
#include <vector>

#include "control/CameraSettings.h"
#include "platform/Component.h"

class Building;
class SpawnPoint;

class Stage : public Platform::Component {
public:
    enum class InitType { Captured = 0, Current = 1, Await = 2 };

    Stage() { SetTicks(false, false); }

    const CameraSettings& CurrentCameraSettings() const { return _cameraSettings; }
    void SetCameraSettings(const CameraSettings& settings) { _cameraSettings = settings; }
    // The building the tutorial points at instead of its default, or null.
    Building* OverrideTutorialBuilding() const { return _overrideTutorialBuilding; }
    void SetOverrideTutorialBuilding(Building* building) { _overrideTutorialBuilding = building; }

    const std::vector<Building*>& Buildings() const { return _buildings; }
    const std::vector<SpawnPoint*>& Spawns() const { return _spawns; }

    // Collects the hierarchy and gives every building its start owner. An InitType
    // outside the enumeration is refused (logged) and changes nothing.
    void Init(InitType type);
    // Takes the buildings of a stage that is not being played out of the battle.
    void StartGame(InitType type);

private:
    static bool IsKnown(InitType type);
    void ReportOutOfRange(InitType type) const;

    CameraSettings _cameraSettings;
    Building* _overrideTutorialBuilding = nullptr;
    std::vector<Building*> _buildings;
    std::vector<SpawnPoint*> _spawns;
};
