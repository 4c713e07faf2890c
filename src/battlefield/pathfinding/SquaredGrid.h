#pragma once
// A square-cell grid over the first layer of a Field. A cell is blocked when a 2D
// collider on the test mask covers its centre within half a cell.
#include <cstdint>
#include <vector>

#include "battlefield/pathfinding/Field.h"
#include "battlefield/pathfinding/IGrid.h"
#include "platform/Component.h"

namespace Tessel::Pathfinding {

class SquaredGrid : public Platform::Component, public IGrid {
public:
    SquaredGrid() { SetTicks(false, false); }

    // Editor settings.
    void SetCollisionTestMask(std::uint32_t mask) { _collisionTestMask = mask; }
    std::uint32_t CollisionTestMask() const { return _collisionTestMask; }
    void SetSnappingMode(Field::ReturningOption mode) { _snappingMode = mode; }
    Field::ReturningOption SnappingMode() const { return _snappingMode; }

    glm::ivec2 Size() const override;
    const std::vector<std::vector<Node>>& Model() const override { return _model; }
    void GetNeighbours(const Node& node, std::vector<Node>& out) const override;
    using IGrid::GetNeighbours;
    int GetHeuristic(const Node& startNode, const Node& destNode) const override;
    void GenerateField() override;
    void GenerateField(const std::vector<const Platform::Collider2D*>& collidersToIgnore) override;
    glm::vec3 GetWorld(const Node& node) const override;
    Node GetField(glm::vec3 position) const override;

    // Marks one cell by hand (editor painting, generated maps). Cells outside are ignored.
    void SetWalkable(int x, int y, bool walkable);
    // An all-walkable model of the field's size, without collider tests.
    void ResetModel();

protected:
    void Awake() override;

private:
    Field::Field* FindField();
    bool InGrid(int x, int y) const;
    void Generate(const std::vector<const Platform::Collider2D*>* collidersToIgnore);

    std::vector<std::vector<Node>> _model;
    std::uint32_t _collisionTestMask = ~0u;
    Field::ReturningOption _snappingMode = Field::ReturningOption::Default;
    bool _drawGizmos = true;
    Field::Field* _field = nullptr;
    mutable std::vector<Platform::Collider2D*> _hits;
};

}  // namespace Tessel::Pathfinding
