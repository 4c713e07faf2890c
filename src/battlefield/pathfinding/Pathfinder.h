#pragma once
// Searches a grid for a walkable path between two cells.
#include <vector>

#include "battlefield/pathfinding/IGrid.h"
#include "battlefield/pathfinding/Path.h"

namespace Tessel::Pathfinding {

class Pathfinder {
public:
    explicit Pathfinder(IGrid& grid) : _grid(&grid) {}
    virtual ~Pathfinder() = default;

    // Rebuilds the grid's walkable cells.
    void Scan() { _grid->GenerateField(); }
    void Scan(const std::vector<const Platform::Collider2D*>& collidersToIgnore) {
        _grid->GenerateField(collidersToIgnore);
    }

    virtual Path FindPath(glm::vec3 source, glm::vec3 target) = 0;
    virtual Path FindPath(const Node& startNode, const Node& targetNode) = 0;

    IGrid& Grid() const { return *_grid; }

protected:
    IGrid* _grid;
};

}  // namespace Tessel::Pathfinding
