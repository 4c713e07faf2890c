/*
 * Builds straight corridors from this building to others and keeps them in two forms: a list of
 * ways and a map keyed by target. GeneratePathCache fills the list and then calls Initialize,
 * which copies it into the map; Awake makes the same copy for ways already in the list. GetPath
 * reads the map alone, so ways edited through CachedWays are not seen until Initialize runs again.
 */
#include "battlefield/PathHolder.h"

#include <cmath>

#include "battlefield/Building.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

void PathHolder::Awake() { Initialize(); }

Building* PathHolder::SelfBuilding() const { return GetComponent<Building>(); }

glm::vec3 PathHolder::RotateVectorByAngle(glm::vec3 v, float angle) {
    const float a = angle * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

namespace {
// normalize() of a zero vector is NaN; the corridor wants zero there so that the
// two ends collapse onto the point.
glm::vec3 SafeNormalize(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}
}  // namespace

// The ends are single points, so all lanes start and finish together; the two middle nodes open to
// the target's scale on either side. From (0,0) to (10,0) with scale 1, node 1 spans (1,1) to
// (1,-1) and node 2 spans (9,1) to (9,-1).
std::vector<PathNode> PathHolder::GeneratePath(const Building& target) const {
    const glm::vec3 source = GetTransform().Position();
    const glm::vec3 end = target.GetTransform().Position();
    const float t = target.GetTransform().LocalScale().x;
    const glm::vec3 d = SafeNormalize(end - source);
    const glm::vec3 points[4] = {source, source + t * d, end - t * d, end};

    std::vector<PathNode> nodes(4);
    nodes[0].Left = nodes[0].Right = points[0];
    for (int i = 1; i <= 2; ++i) {
        const glm::vec3 n = SafeNormalize(points[i + 1] - points[i]);
        nodes[i].Left = points[i] + t * RotateVectorByAngle(n, 90.0f);
        nodes[i].Right = points[i] + t * RotateVectorByAngle(n, -90.0f);
    }
    nodes[3].Left = nodes[3].Right = points[3];
    return nodes;
}

void PathHolder::GeneratePathCache(const std::vector<Building*>& buildings) {
    const Building* self = SelfBuilding();
    std::vector<Way> ways;
    ways.reserve(buildings.size());
    for (Building* building : buildings) {
        if (!building || building == self) continue;
        ways.emplace_back(building, GeneratePath(*building));
    }
    _cachedWays = std::move(ways);
    Initialize();
}

void PathHolder::Initialize() {
    for (const Way& way : _cachedWays)
        if (const Building* target = way.Target()) _waysDictionary[target] = way.Path();
}

void PathHolder::ClearAllCache() {
    _cachedWays.clear();
    _waysDictionary.clear();
}

// The pointer leads into the map: ClearAllCache invalidates it, and Initialize may rewrite the
// path behind it.
const std::vector<PathNode>* PathHolder::GetPath(const Building& target) const {
    auto it = _waysDictionary.find(&target);
    return it == _waysDictionary.end() ? nullptr : &it->second;
}

float PathHolder::GetPathWidth() const { return GetTransform().LocalScale().x; }
