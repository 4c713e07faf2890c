#pragma once
// A found path: the cells in walking order and their world positions.
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/pathfinding/Node.h"

namespace Tessel::Pathfinding {

struct Path {
    std::vector<Node> Graph;
    std::vector<glm::vec3> World;

    // No path.
    static Path Empty() { return {}; }
    bool IsEmpty() const { return Graph.empty(); }
};

}  // namespace Tessel::Pathfinding
