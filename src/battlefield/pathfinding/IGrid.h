#pragma once
// A graph of cells that a path finder searches.
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/pathfinding/Node.h"

namespace Platform {
class Collider2D;
}

namespace Tessel::Pathfinding {

class IGrid {
public:
    virtual ~IGrid() = default;

    // Cells along x and y.
    virtual glm::ivec2 Size() const = 0;
    // Nodes by [x][y].
    virtual const std::vector<std::vector<Node>>& Model() const = 0;
    // Cells around `node` that lie inside the grid, in a fixed order; `out` is cleared first.
    virtual void GetNeighbours(const Node& node, std::vector<Node>& out) const = 0;
    std::vector<Node> GetNeighbours(const Node& node) const {
        std::vector<Node> out;
        GetNeighbours(node, out);
        return out;
    }
    // Estimated cost from one cell to another, also the step cost between neighbours.
    virtual int GetHeuristic(const Node& startNode, const Node& destNode) const = 0;
    // Rebuilds which cells are walkable.
    virtual void GenerateField() = 0;
    virtual void GenerateField(const std::vector<const Platform::Collider2D*>& collidersToIgnore) = 0;
    virtual glm::vec3 GetWorld(const Node& node) const = 0;
    virtual Node GetField(glm::vec3 position) const = 0;
};

}  // namespace Tessel::Pathfinding
