#pragma once
// One cell of a search grid.
#include <cstddef>
#include <functional>

namespace Tessel::Pathfinding {

struct Node {
    bool Walkable = false;
    int FieldX = 0;
    int FieldY = 0;

    // Same cell, whatever the walkability.
    friend bool operator==(const Node& a, const Node& b) { return a.FieldX == b.FieldX && a.FieldY == b.FieldY; }
    friend bool operator!=(const Node& a, const Node& b) { return !(a == b); }
    // Same cell and same walkability (what hashing agrees with).
    bool Equals(const Node& other) const { return *this == other && Walkable == other.Walkable; }
};

// Equality for hashed containers: all three fields.
struct NodeEquals {
    bool operator()(const Node& a, const Node& b) const { return a.Equals(b); }
};

}  // namespace Tessel::Pathfinding

template <>
struct std::hash<Tessel::Pathfinding::Node> {
    std::size_t operator()(const Tessel::Pathfinding::Node& node) const noexcept {
        std::size_t h = std::hash<int>()(node.FieldX);
        h = h * 1000003u ^ std::hash<int>()(node.FieldY);
        return h * 31u + (node.Walkable ? 1u : 0u);
    }
};
