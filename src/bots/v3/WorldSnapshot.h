#pragma once
// Turns the live battlefield into the plain records a bot predicts with. Runs on
// the main thread; what it returns is copies and immutable tables, so a worker
// may read them while the battle goes on.
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/Building.h"
#include "battlefield/PlayerType.h"
#include "bots/v3/GroupModel.h"
#include "bots/v3/State.h"

namespace Tessel::Bot::V3 {

// Facts about the bot's buildings that do not change during a battle: the stored
// path between every pair (node midpoints, source to target) and how each building
// would grow under each owner. Built on the main thread, read by workers.
class StaticWorld {
public:
    static std::shared_ptr<const StaticWorld> Build(std::span<Building* const> buildings);

    int Count() const { return _count; }
    // Null when no path is stored (or an id is out of range).
    const SharedPath& GetPath(int sourceId, int targetId) const;
    // Zero rates for an id out of range.
    Building::StateInfo AttackedStateInfo(int id, PlayerType owner) const;
    // Length of the stored path from one building to another; infinite without one.
    float PathLength(int sourceId, int targetId) const;

private:
    int _count = 0;
    std::vector<SharedPath> _paths;                   // [source * count + target]
    std::vector<Building::StateInfo> _attackedInfos;  // [id * PLAYER_TYPE_COUNT + owner]
    std::vector<float> _pathLengths;                  // [source * count + target]
};

class WorldSnapshot {
public:
    WorldSnapshot() = delete;

    // Every building of the list (Id = index) and every live fighter group, at
    // relative time 0. `now` is the current game time. With `withTowers` a
    // building that carries a tower shoots in the prediction at the tower's rate and
    // radius; otherwise no building does.
    static State GenerateStartState(std::span<Building* const> buildings, float now, bool withTowers = false);
    // Index of `building` in the list; -1 (logged as "Building not exist") when absent.
    static int GetBuildingId(std::span<Building* const> buildings, const Building* building);
    static BuildingModel MakeBuildingModel(const Building& building, int id, float now, bool withTowers = false);
};

}  // namespace Tessel::Bot::V3
