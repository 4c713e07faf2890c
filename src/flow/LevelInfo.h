#pragma once
// The root component of a live level: its stages, which one is played, the
// sides given to the spawn points and the stored paths of the current stage.
#include <array>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "control/CameraSettings.h"
#include "flow/EnviromentConfig.h"
#include "platform/Component.h"

class Building;
class SpawnPoint;
class Stage;

namespace Platform {
class Transform;
}

class LevelInfo : public Platform::Component {
public:
    static constexpr const char* LEVEL_HOLDER_NAME = "LevelHolder";

    explicit LevelInfo(std::string name = "") : _name(std::move(name)) { SetTicks(false, false); }

    // The level's id as authored (analytics and captions show it).
    const std::string& Name() const { return _name; }
    const std::vector<Stage*>& Stages() const { return _stages; }
    Stage* CurrentStage() const { return _currentStage; }
    const CameraSettings& CurrentCameraSettings() const { return _cameraSettings; }
    void SetCameraSettings(const CameraSettings& settings) { _cameraSettings = settings; }
    Platform::Transform* LevelHolder() const { return _levelHolder; }
    // The colour of this level's scenery.
    EnviromentConfig& Enviroment() { return _enviroment; }
    const EnviromentConfig& Enviroment() const { return _enviroment; }
    // The buildings of the current stage (none before Init).
    std::vector<Building*> Buildings() const;
    // The spawn point recorded for `side` by SelectSpawns, or null.
    SpawnPoint* SpawnOf(PlayerType side) const { return _spawnsByPlayer[ToIndex(side)]; }

    // Makes stage `stageNum` (clamped into the stages) current: earlier stages
    // start as the player's, the current one neutral plus the spawn owners.
    void Init(int stageNum);
    // Takes every stage but `stageNum` (clamped) out of the battle.
    void StartGame(int stageNum);
    void SelectSpawns();
    void CalculatePathCaches();
    void UpdateStats();
    // The player's spawn building of the current stage, or null.
    Building* GetPlayerStartBuilding() const;

private:
    int ClampStage(int stageNum) const;
    Platform::Transform* FindLevelHolder() const;

    std::string _name;
    std::vector<Stage*> _stages;
    CameraSettings _cameraSettings;
    EnviromentConfig _enviroment;
    Platform::Transform* _levelHolder = nullptr;
    Stage* _currentStage = nullptr;
    std::array<SpawnPoint*, PLAYER_TYPE_COUNT> _spawnsByPlayer{};
};
