#include <gtest/gtest.h>

#include <limits>
#include <queue>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "battlefield/pathfinding/AStarPathfinder.h"
#include "battlefield/pathfinding/Field.h"
#include "battlefield/pathfinding/SquaredGrid.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"

using namespace Tessel::Pathfinding;
using Tessel::Field::ReturningOption;

namespace {

class AStarTest : public ::testing::Test {
protected:
    SquaredGrid& MakeGrid(int width, int height) {
        Platform::GameObject& object = engine.CreateGameObject("grid");
        Tessel::Field::Field& field = object.AddComponent<Tessel::Field::Field>();
        field.SetCount({width, height, 1});
        SquaredGrid& grid = object.AddComponent<SquaredGrid>();
        grid.ResetModel();
        return grid;
    }
    // Rows of '#' (wall) and '.' (open); row r is y = r, column c is x = c.
    SquaredGrid& MakeGrid(const std::vector<std::string>& rows) {
        SquaredGrid& grid = MakeGrid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) grid.SetWalkable(x, y, rows[y][x] != '#');
        return grid;
    }
    Node At(const SquaredGrid& grid, int x, int y) { return grid.Model()[x][y]; }

    Platform::Engine engine;
};

// Cheapest octile cost from start to every cell (start's own walkability not required).
int Dijkstra(const SquaredGrid& grid, Node start, Node target) {
    glm::ivec2 size = grid.Size();
    std::vector<int> best(static_cast<size_t>(size.x * size.y), std::numeric_limits<int>::max());
    using Item = std::tuple<int, int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    best[start.FieldX * size.y + start.FieldY] = 0;
    queue.emplace(0, start.FieldX, start.FieldY);
    while (!queue.empty()) {
        auto [cost, x, y] = queue.top();
        queue.pop();
        if (cost > best[x * size.y + y]) continue;
        if (x == target.FieldX && y == target.FieldY) return cost;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= size.x || ny >= size.y) continue;
                if (!grid.Model()[nx][ny].Walkable) continue;
                int next = cost + (dx != 0 && dy != 0 ? 14 : 10);
                if (next < best[nx * size.y + ny]) {
                    best[nx * size.y + ny] = next;
                    queue.emplace(next, nx, ny);
                }
            }
    }
    return -1;
}

int CheckedCost(const SquaredGrid& grid, const Path& path) {
    int cost = 0;
    for (size_t i = 1; i < path.Graph.size(); ++i) {
        const Node& a = path.Graph[i - 1];
        const Node& b = path.Graph[i];
        int dx = std::abs(a.FieldX - b.FieldX), dy = std::abs(a.FieldY - b.FieldY);
        EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << "step " << i << " is not to a neighbour";
        EXPECT_TRUE(grid.Model()[b.FieldX][b.FieldY].Walkable) << "step " << i << " enters a wall";
        cost += dx && dy ? 14 : 10;
    }
    return cost;
}

TEST_F(AStarTest, HeuristicIsOctileAndNeighboursComeInFixedOrder) {
    SquaredGrid& grid = MakeGrid(3, 3);
    EXPECT_EQ(grid.GetHeuristic(At(grid, 0, 0), At(grid, 2, 1)), 24);
    EXPECT_EQ(grid.GetHeuristic(At(grid, 2, 2), At(grid, 0, 0)), 28);
    EXPECT_EQ(grid.GetHeuristic(At(grid, 0, 2), At(grid, 0, 0)), 20);
    std::vector<std::pair<int, int>> order;
    for (const Node& n : grid.GetNeighbours(At(grid, 1, 1))) order.emplace_back(n.FieldX, n.FieldY);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(grid.GetNeighbours(At(grid, 0, 0)).size(), 3u);
}

TEST_F(AStarTest, EqualCostsGoToTheCellOpenedFirst) {
    SquaredGrid& grid = MakeGrid(3, 3);
    AStarPathfinder finder(grid);
    Path path = finder.FindPath(At(grid, 0, 0), At(grid, 2, 1));
    std::vector<std::pair<int, int>> cells;
    for (const Node& n : path.Graph) cells.emplace_back(n.FieldX, n.FieldY);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}));
    ASSERT_EQ(path.World.size(), 3u);
    EXPECT_EQ(path.World[1], grid.GetWorld(At(grid, 1, 0)));
}

TEST_F(AStarTest, EdgeCases) {
    SquaredGrid& grid = MakeGrid({
        ".#...",
        "#....",
        "...##",
        "...#.",
    });
    AStarPathfinder finder(grid);
    // Start equal to target: that one cell, blocked or not.
    Path same = finder.FindPath(At(grid, 2, 2), At(grid, 2, 2));
    ASSERT_EQ(same.Graph.size(), 1u);
    EXPECT_EQ(same.World.size(), 1u);
    EXPECT_EQ(finder.FindPath(At(grid, 1, 0), At(grid, 1, 0)).Graph.size(), 1u);
    // Diagonal between two blocked orthogonal cells.
    Path squeeze = finder.FindPath(At(grid, 0, 0), At(grid, 1, 1));
    ASSERT_EQ(squeeze.Graph.size(), 2u);
    // Walled-off target and blocked target.
    EXPECT_TRUE(finder.FindPath(At(grid, 0, 3), At(grid, 4, 3)).IsEmpty());
    EXPECT_TRUE(finder.FindPath(At(grid, 0, 3), At(grid, 3, 3)).IsEmpty());
    EXPECT_TRUE(finder.FindPath(At(grid, 0, 3), At(grid, 4, 3)).World.empty());
    // A blocked start still walks out of its cell.
    Path fromWall = finder.FindPath(At(grid, 1, 0), At(grid, 3, 0));
    ASSERT_FALSE(fromWall.IsEmpty());
    EXPECT_EQ(fromWall.Graph.front(), At(grid, 1, 0));
    EXPECT_EQ(CheckedCost(grid, fromWall), 20);
}

TEST_F(AStarTest, MatchesDijkstraOnRandomGrids) {
    Platform::Random random(2024);
    int noPath = 0;
    for (int round = 0; round < 300; ++round) {
        int width = random.Range(1, 13), height = random.Range(1, 13);
        float walls = random.Range(0.0f, 0.5f);
        SquaredGrid& grid = MakeGrid(width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) grid.SetWalkable(x, y, random.Value() >= walls);
        AStarPathfinder finder(grid);
        for (int query = 0; query < 5; ++query) {
            Node start = At(grid, random.Range(0, width), random.Range(0, height));
            Node target = At(grid, random.Range(0, width), random.Range(0, height));
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << start.FieldX << "," << start.FieldY
                                            << " to " << target.FieldX << "," << target.FieldY);
            int expected = start == target ? 0 : (target.Walkable ? Dijkstra(grid, start, target) : -1);
            Path path = finder.FindPath(start, target);
            if (expected < 0) {
                ++noPath;
                EXPECT_TRUE(path.IsEmpty());
                continue;
            }
            ASSERT_FALSE(path.IsEmpty());
            EXPECT_EQ(path.Graph.front(), start);
            EXPECT_EQ(path.Graph.back(), target);
            EXPECT_EQ(path.World.size(), path.Graph.size());
            EXPECT_EQ(CheckedCost(grid, path), expected);
        }
        engine.DestroyImmediate(grid.GetGameObject());
    }
    EXPECT_GT(noPath, 20);  // the seed must exercise unreachable targets too
}

TEST_F(AStarTest, WorldPointsMapThroughTheField) {
    SquaredGrid& grid = MakeGrid(6, 6);
    AStarPathfinder finder(grid);
    glm::vec3 from = grid.GetWorld(At(grid, 5, 0));
    glm::vec3 to = grid.GetWorld(At(grid, 0, 5));
    Path path = finder.FindPath(from, to);
    ASSERT_EQ(path.Graph.size(), 6u);
    EXPECT_EQ(path.World.front(), from);
    EXPECT_EQ(path.World.back(), to);

    // Outside the field the cell is outside the grid unless snapping clamps it.
    glm::vec3 outside = grid.GetWorld(At(grid, 0, 0)) + glm::vec3(5, 0, 0);
    EXPECT_EQ(grid.GetField(outside).FieldX, -5);
    EXPECT_TRUE(finder.FindPath(from, outside).IsEmpty());
    grid.SetSnappingMode(ReturningOption::Clamped);
    EXPECT_EQ(grid.GetField(outside).FieldX, 0);
    EXPECT_FALSE(finder.FindPath(from, outside).IsEmpty());
}

TEST_F(AStarTest, ScanMarksCellsCoveredByColliders) {
    SquaredGrid& grid = MakeGrid(5, 1);
    grid.SetCollisionTestMask(1u << 4);
    auto wallAt = [&](int x, int layer) -> Platform::Collider2D& {
        Platform::GameObject& wall = engine.CreateGameObject("wall");
        wall.SetLayer(layer);
        wall.GetTransform().SetPosition(grid.GetWorld(At(grid, x, 0)));
        return wall.AddComponent<Platform::BoxCollider2D>(glm::vec2(0.6f));
    };
    Platform::Collider2D& door = wallAt(1, 4);
    wallAt(3, 4);
    wallAt(3, 4);
    wallAt(2, 5);  // on a layer the grid does not test
    AStarPathfinder finder(grid);
    finder.Scan();
    std::vector<bool> walkable;
    for (int x = 0; x < 5; ++x) walkable.push_back(At(grid, x, 0).Walkable);
    EXPECT_EQ(walkable, (std::vector<bool>{true, false, true, false, true}));

    finder.Scan({&door});
    EXPECT_TRUE(At(grid, 1, 0).Walkable);
    // Ignoring one of two colliders on a cell leaves it blocked by the other.
    finder.Scan({&door, &door});
    EXPECT_FALSE(At(grid, 3, 0).Walkable);
}

TEST(Node, EqualityIgnoresWalkabilityButHashingDoesNot) {
    Node a{true, 2, 3}, b{false, 2, 3}, c{true, 3, 2};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a != c);
    std::unordered_set<Node, std::hash<Node>, NodeEquals> set{a, b, c};
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
