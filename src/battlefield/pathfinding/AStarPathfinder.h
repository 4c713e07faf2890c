#pragma once
// A* with the grid's octile heuristic. Among open cells of equal total cost the one
// opened first is expanded first, so equal-cost paths come out the same every time.
#include <cstdint>
#include <vector>

#include "battlefield/pathfinding/Pathfinder.h"

namespace Tessel::Pathfinding {

class AStarPathfinder : public Pathfinder {
public:
    struct Info {
        int GCost = 0;
        int HCost = 0;
        Node Parent;
        int FCost() const { return GCost + HCost; }
    };

    explicit AStarPathfinder(IGrid& grid) : Pathfinder(grid) {}

    Path FindPath(glm::vec3 source, glm::vec3 target) override;
    Path FindPath(const Node& startNode, const Node& targetNode) override;

private:
    struct OpenEntry {
        int fCost;
        std::uint32_t order;  // when the cell joined the open list
        std::uint32_t slot;
    };
    enum : std::uint8_t { UNSEEN = 0, OPEN = 1, CLOSED = 2 };

    void Reset(const Node& start);
    std::uint32_t SlotOf(const Node& node) const;
    Path Retrace(const Node& start, std::uint32_t endSlot) const;

    // Per-cell search state, by cell (x * height + y); the last slot holds a start
    // cell that lies outside the grid.
    std::vector<Info> _nodeInfo;
    std::vector<Node> _nodes;
    std::vector<std::uint8_t> _state;
    std::vector<std::uint32_t> _openOrder;
    std::vector<OpenEntry> _open;  // a heap; entries made stale by cheaper updates are skipped
    std::vector<Node> _neighbours;
    glm::ivec2 _size{0};
};

}  // namespace Tessel::Pathfinding
