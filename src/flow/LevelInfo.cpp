/*
 * Sets up the stages of a live level and hands the current one's spawn points to the sides. Init
 * finds the holder object, collects the stages below it, gives each a state by its place before,
 * at or after the current one, then assigns spawn owners and rebuilds the path caches. The other
 * methods work on the stage list and current stage that Init leaves behind, so it has to run
 * first; until then they do nothing or return empty results.
 */
#include "flow/LevelInfo.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "battlefield/PathHolder.h"
#include "flow/SpawnPoint.h"
#include "flow/Stage.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

std::vector<Building*> LevelInfo::Buildings() const {
    return _currentStage ? _currentStage->Buildings() : std::vector<Building*>{};
}

Platform::Transform* LevelInfo::FindLevelHolder() const {
    // Breadth first: the holder closest to the root wins if an author nested another.
    std::deque<Platform::Transform*> open{&GetTransform()};
    // The root itself is never accepted, even if it bears the holder's name.
    while (!open.empty()) {
        Platform::Transform* node = open.front();
        open.pop_front();
        if (node != &GetTransform() && node->GetGameObject().Name() == LEVEL_HOLDER_NAME) return node;
        for (Platform::Transform* child : node->Children()) open.push_back(child);
    }
    return nullptr;
}

int LevelInfo::ClampStage(int stageNum) const {
    // With three stages, 5 becomes 2 and -1 becomes 0. The inner max keeps the upper bound at 0
    // when there are no stages, since std::clamp needs ordered bounds.
    return std::clamp(stageNum, 0, std::max(0, static_cast<int>(_stages.size()) - 1));
}

void LevelInfo::Init(int stageNum) {
    // Everything is reset before the search, so a repeated Init that finds no stage leaves no
    // pointers from the earlier one.
    _levelHolder = FindLevelHolder();
    _spawnsByPlayer.fill(nullptr);
    _currentStage = nullptr;
    _stages.clear();
    if (_levelHolder) _stages = _levelHolder->GetGameObject().GetComponentsInChildren<Stage>(true);
    if (_stages.empty()) {
        Platform::Log::Error(ClassName(), fmt::format("{} has no stage below \"{}\"", _name, LEVEL_HOLDER_NAME));
        return;
    }
    const int current = ClampStage(stageNum);
    for (int i = 0; i < static_cast<int>(_stages.size()); ++i) {
        Stage& stage = *_stages[static_cast<size_t>(i)];
        if (i < current) {
            stage.Init(Stage::InitType::Captured);
        } else if (i == current) {
            stage.Init(Stage::InitType::Current);
            _currentStage = &stage;
        } else {
            stage.Init(Stage::InitType::Await);
        }
    }
    // Needs _currentStage from the loop above, as do the path caches.
    SelectSpawns();
    CalculatePathCaches();
}

// Moves _currentStage as well, but leaves the spawn table and path caches as Init made them.
void LevelInfo::StartGame(int stageNum) {
    if (_stages.empty()) return;
    const int current = ClampStage(stageNum);
    for (int i = 0; i < static_cast<int>(_stages.size()); ++i) {
        Stage& stage = *_stages[static_cast<size_t>(i)];
        if (i == current) {
            stage.StartGame(Stage::InitType::Current);
            _currentStage = &stage;
        } else {
            stage.StartGame(i < current ? Stage::InitType::Captured : Stage::InitType::Await);
        }
    }
}

// Bot sides are dealt in ALL_PLAYER_TYPES order to the bot spawns in stage order: for bot, player,
// bot, the first and third spawn get the first and second bot side. With several player spawns,
// all belong to First but the table keeps the last.
void LevelInfo::SelectSpawns() {
    if (!_currentStage) return;
    std::vector<PlayerType> botSides;
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (IsBot(side)) botSides.push_back(side);
    size_t nextBot = 0;
    for (SpawnPoint* spawn : _currentStage->Spawns()) {
        if (spawn->Type() == SpawnPoint::SpawnType::Player) {
            spawn->SetOwner(PlayerType::First);
            _spawnsByPlayer[ToIndex(PlayerType::First)] = spawn;
            continue;
        }
        if (nextBot == botSides.size()) {
            // Only seven bot sides exist; an extra spawn point stays neutral.
            Platform::Log::Error(ClassName(), fmt::format("{}: more than {} bot spawn points; {} stays neutral", _name,
                                                          botSides.size(), spawn->GetGameObject().Name()));
            continue;
        }
        const PlayerType side = botSides[nextBot++];
        spawn->SetOwner(side);
        _spawnsByPlayer[ToIndex(side)] = spawn;
    }
}

void LevelInfo::CalculatePathCaches() {
    if (!_currentStage) return;
    const std::vector<Building*>& buildings = _currentStage->Buildings();
    for (Building* building : buildings) {
        PathHolder* holder = building->GetPathHolder();
        // Falls back to the component when the building has no holder set; a building with neither
        // is skipped.
        if (!holder) holder = building->GetComponent<PathHolder>();
        if (!holder) continue;
        // Emptied first, so paths are generated afresh against the current stage's buildings.
        holder->ClearAllCache();
        holder->GeneratePathCache(buildings);
    }
}

void LevelInfo::UpdateStats() {
    for (Building* building : Buildings()) building->UpdateStats();
}

Building* LevelInfo::GetPlayerStartBuilding() const {
    SpawnPoint* spawn = _spawnsByPlayer[ToIndex(PlayerType::First)];
    // Null when the stage has no player spawn; otherwise whatever the spawn point has selected.
    return spawn ? spawn->Selected() : nullptr;
}
