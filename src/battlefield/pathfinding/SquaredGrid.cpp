/*
 * Keeps a table of cells, marks the blocked ones by testing a circle at each cell against the
 * physics colliders, and answers a path finder's questions about neighbours, costs and positions.
 * The grid's size is that of the table, so there are no cells until ResetModel or GenerateField
 * has run. Positions go through the Field on the same object, whose cached pointer is filled by
 * Awake or a rebuild; the const conversions only read it.
 */
#include "battlefield/pathfinding/SquaredGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"

namespace Tessel::Pathfinding {

namespace {
int TruncateToInt(float value) {
    // Truncation toward zero, kept inside int range for points far outside.
    constexpr float LIMIT = 2.0e9f;
    // NaN is the one value unequal to itself; it would pass through the clamp, and converting it
    // to int is undefined.
    if (!(value == value)) return 0;
    return static_cast<int>(std::clamp(value, -LIMIT, LIMIT));
}
}  // namespace

void SquaredGrid::Awake() { _field = GetComponent<Field::Field>(); }

// Looks again while the pointer is null, so a rebuild can work before Awake has run.
Field::Field* SquaredGrid::FindField() {
    if (!_field) _field = GetComponent<Field::Field>();
    return _field;
}

glm::ivec2 SquaredGrid::Size() const {
    if (_model.empty()) return {0, 0};
    return {static_cast<int>(_model.size()), static_cast<int>(_model.front().size())};
}

bool SquaredGrid::InGrid(int x, int y) const {
    glm::ivec2 size = Size();
    return x >= 0 && y >= 0 && x < size.x && y < size.y;
}

// A corner cell of a larger grid gets 3 neighbours, an inner one 8. The loop order decides which
// of several equal-cost cells a search opens first.
void SquaredGrid::GetNeighbours(const Node& node, std::vector<Node>& out) const {
    out.clear();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            int x = node.FieldX + dx;
            int y = node.FieldY + dy;
            if (InGrid(x, y)) out.push_back(_model[x][y]);
        }
}

// Counts diagonal steps as 14 and straight ones as 10: for offsets 5 and 2 that is 10 * 3 + 14 * 2
// = 58. Integers keep equal costs exactly equal.
int SquaredGrid::GetHeuristic(const Node& startNode, const Node& destNode) const {
    int dx = std::abs(startNode.FieldX - destNode.FieldX);
    int dy = std::abs(startNode.FieldY - destNode.FieldY);
    return 10 * std::abs(dx - dy) + 14 * std::min(dx, dy);
}

void SquaredGrid::GenerateField() { Generate(nullptr); }

void SquaredGrid::GenerateField(const std::vector<const Platform::Collider2D*>& collidersToIgnore) {
    Generate(&collidersToIgnore);
}

void SquaredGrid::ResetModel() {
    Field::Field* field = FindField();
    _model.clear();
    if (!field) {
        Platform::Log::Error(ClassName(), fmt::format("'{}' has no Field; the grid stays empty", GetGameObject().Name()));
        return;
    }
    // A negative count would turn into a huge vector size.
    glm::ivec3 count = glm::max(field->Size(), glm::ivec3(0));
    _model.assign(count.x, std::vector<Node>(count.y));
    for (int x = 0; x < count.x; ++x)
        for (int y = 0; y < count.y; ++y) _model[x][y] = Node{true, x, y};
}

// A null list means that every hit blocks. The table is rebuilt first, so cells set through
// SetWalkable are lost.
void SquaredGrid::Generate(const std::vector<const Platform::Collider2D*>* collidersToIgnore) {
    ResetModel();
    // Also covers a missing Field, so _field can be used below.
    if (_model.empty()) return;
    auto& physics = GetEngine().Service<Platform::Physics2D>();
    float radius = _field->CellSize().x * 0.5f;
    glm::ivec2 size = Size();
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y) {
            glm::vec3 w = _field->GetWorldFromField(static_cast<float>(x), static_cast<float>(y), 0.0f);
            // Every overlapping collider counts: an ignored one must not hide a real obstacle
            // that covers the same cell.
            physics.OverlapCircleAll(glm::vec2(w), radius, _collisionTestMask, _hits);
            bool blocked = std::any_of(_hits.begin(), _hits.end(), [&](const Platform::Collider2D* hit) {
                return !collidersToIgnore ||
                       std::find(collidersToIgnore->begin(), collidersToIgnore->end(), hit) == collidersToIgnore->end();
            });
            _model[x][y].Walkable = !blocked;
        }
}

void SquaredGrid::SetWalkable(int x, int y, bool walkable) {
    if (InGrid(x, y)) _model[x][y].Walkable = walkable;
}

glm::vec3 SquaredGrid::GetWorld(const Node& node) const {
    if (!_field) {
        Platform::Log::Error(ClassName(), "no Field to place cells with");
        return glm::vec3(0.0f);
    }
    return _field->GetWorldFromField(static_cast<float>(node.FieldX), static_cast<float>(node.FieldY), 0.0f,
                                     _snappingMode);
}

// Walkable is set to true without consulting the table, and the cell may lie outside the grid
// unless the mode clamps. Fractions are cut off: 1.7 becomes 1, or 2 if the mode rounds first.
Node SquaredGrid::GetField(glm::vec3 position) const {
    if (!_field) {
        Platform::Log::Error(ClassName(), "no Field to map positions with");
        return Node{true, 0, 0};
    }
    glm::vec3 f = _field->GetFieldFromWorld(position, _snappingMode);
    return Node{true, TruncateToInt(f.x), TruncateToInt(f.y)};
}

}  // namespace Tessel::Pathfinding
