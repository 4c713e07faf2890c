#pragma once
// The stored corridors from one building to every other building of its stage.
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/PathNode.h"
#include "battlefield/Way.h"
#include "platform/Component.h"

class Building;

class PathHolder : public Platform::Component {
public:
    PathHolder() { SetTicks(false, false); }

    // A way to every building of `buildings` but this one, in their order; replaces the cache.
    void GeneratePathCache(const std::vector<Building*>& buildings);
    void Initialize();
    void ClearAllCache();
    // The stored path to `target`, or null.
    const std::vector<PathNode>* GetPath(const Building& target) const;
    // The building's local x scale: the width of its waves.
    float GetPathWidth() const;
    const std::vector<Way>& CachedWays() const { return _cachedWays; }
    std::vector<Way>& CachedWays() { return _cachedWays; }

    // `v` rotated by `angle` degrees about z (z kept).
    static glm::vec3 RotateVectorByAngle(glm::vec3 v, float angle);
    // A straight corridor from this building to `target`, 4 nodes.
    std::vector<PathNode> GeneratePath(const Building& target) const;

protected:
    void Awake() override;

private:
    Building* SelfBuilding() const;

    std::vector<Way> _cachedWays;
    std::unordered_map<const Building*, std::vector<PathNode>> _waysDictionary;
};
