/*
 * Searches a grid by repeatedly expanding the open cell with the lowest sum of cost so far and
 * estimated rest. World positions are first turned into cells, then Reset prepares the per-cell
 * arrays, the main loop fills them, and Retrace follows the parents back from the target. The
 * arrays are members reused by later searches, so one instance can run only one search at a time.
 */
#include "battlefield/pathfinding/AStarPathfinder.h"

#include <algorithm>

namespace Tessel::Pathfinding {

namespace {
// Min-heap on total cost, then on the order cells joined the open list.
bool Later(int fa, std::uint32_t oa, int fb, std::uint32_t ob) { return fa != fb ? fa > fb : oa > ob; }
}  // namespace

Path AStarPathfinder::FindPath(glm::vec3 source, glm::vec3 target) {
    return FindPath(_grid->GetField(source), _grid->GetField(target));
}

// With a 4 by 3 grid, cell (2, 1) gets slot 2 * 3 + 1 = 7 and a cell outside gets the extra slot
// 12. Relies on the sizes set by Reset.
std::uint32_t AStarPathfinder::SlotOf(const Node& node) const {
    if (node.FieldX < 0 || node.FieldY < 0 || node.FieldX >= _size.x || node.FieldY >= _size.y)
        return static_cast<std::uint32_t>(_nodeInfo.size() - 1);
    return static_cast<std::uint32_t>(node.FieldX * _size.y + node.FieldY);
}

void AStarPathfinder::Reset(const Node& start) {
    _size = _grid->Size();
    std::size_t cells = static_cast<std::size_t>(std::max(0, _size.x)) * static_cast<std::size_t>(std::max(0, _size.y));
    _nodeInfo.assign(cells + 1, Info{});
    // Only resized, so nodes of an earlier search may remain; a slot is read only after this
    // search has written it.
    _nodes.resize(cells + 1);
    _state.assign(cells + 1, UNSEEN);
    _openOrder.assign(cells + 1, 0);
    _open.clear();
    _nodes[SlotOf(start)] = start;
}

Path AStarPathfinder::FindPath(const Node& startNode, const Node& targetNode) {
    Reset(startNode);
    auto compare = [](const OpenEntry& a, const OpenEntry& b) { return Later(a.fCost, a.order, b.fCost, b.order); };
    std::uint32_t nextOrder = 0;
    std::uint32_t startSlot = SlotOf(startNode);
    _state[startSlot] = OPEN;
    _openOrder[startSlot] = nextOrder++;
    // Cost 0 matches the start's fresh Info; any other value would fail the stale check below and
    // end the search at once.
    _open.push_back({0, _openOrder[startSlot], startSlot});

    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), compare);
        OpenEntry top = _open.back();
        _open.pop_back();
        // A cell pushed at 38 and improved to 34 has two entries; the 34 closes it, and the 38 is
        // dropped here.
        if (_state[top.slot] != OPEN || top.fCost != _nodeInfo[top.slot].FCost()) continue;  // stale

        std::uint32_t currentSlot = top.slot;
        _state[currentSlot] = CLOSED;
        const Node current = _nodes[currentSlot];
        // Tested when popped, not when first seen, so a cheaper way to the target can still
        // replace its parent.
        if (current == targetNode) return Retrace(startNode, currentSlot);

        const int currentG = _nodeInfo[currentSlot].GCost;
        _grid->GetNeighbours(current, _neighbours);
        for (const Node& neighbour : _neighbours) {
            std::uint32_t slot = SlotOf(neighbour);
            if (_state[slot] == CLOSED) continue;
            if (!neighbour.Walkable) {
                _state[slot] = CLOSED;
                continue;
            }
            Info& info = _nodeInfo[slot];
            int g = currentG + _grid->GetHeuristic(current, neighbour);
            bool open = _state[slot] == OPEN;
            if (g < info.GCost || !open) {
                info.GCost = g;
                info.HCost = _grid->GetHeuristic(neighbour, targetNode);
                info.Parent = current;
                _nodes[slot] = neighbour;
                if (!open) {
                    _state[slot] = OPEN;
                    _openOrder[slot] = nextOrder++;
                }
                // The heap cannot reorder an entry in place, so an improved cell is pushed again,
                // keeping its first order number for ties.
                _open.push_back({info.FCost(), _openOrder[slot], slot});
                std::push_heap(_open.begin(), _open.end(), compare);
            }
        }
    }
    return Path::Empty();
}

// Needs the start stored in its slot by Reset, since that match ends the walk. World[i] is the
// position of Graph[i].
Path AStarPathfinder::Retrace(const Node& start, std::uint32_t endSlot) const {
    Path path;
    std::uint32_t slot = endSlot;
    while (_nodes[slot] != start) {
        path.Graph.push_back(_nodes[slot]);
        slot = SlotOf(_nodeInfo[slot].Parent);
    }
    path.Graph.push_back(start);
    std::reverse(path.Graph.begin(), path.Graph.end());
    path.World.reserve(path.Graph.size());
    for (const Node& node : path.Graph) path.World.push_back(_grid->GetWorld(node));
    return path;
}

}  // namespace Tessel::Pathfinding
