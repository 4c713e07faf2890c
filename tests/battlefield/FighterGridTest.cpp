#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battlefield/FighterGrid.h"
#include "platform/Random.h"

namespace {

// What the grid should hold: every listed slot's circle.
struct Shape {
    glm::vec2 center;
    float radius;
};
using Model = std::map<std::uint32_t, Shape>;

bool Touches(glm::vec2 center, float reach, const Shape& shape) {
    const glm::vec2 d = center - shape.center;
    const float r = reach + shape.radius;
    return d.x * d.x + d.y * d.y <= r * r;
}

// The slots whose circles a query touches, as the grid finds them and as a walk
// over the whole model does.
std::vector<std::uint32_t> FromGrid(const FighterGrid& grid, glm::vec2 center, float reach, float largest,
                                    std::uint32_t cell = FighterGrid::NO_SLOT) {
    std::vector<std::uint32_t> found;
    auto visit = [&](FighterGrid::Records records) {
        for (std::uint32_t i = 0; i < records.count; ++i)
            if (Touches(center, reach, {records.Center(i), records.Radius(i)}))
                found.push_back(records.Slot(i));
        return true;
    };
    if (cell == FighterGrid::NO_SLOT)
        grid.ForEachCell(center, reach + largest, visit);
    else
        grid.ForEachCellNear(cell, center, reach + largest, visit);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::uint32_t> FromModel(const Model& model, glm::vec2 center, float reach) {
    std::vector<std::uint32_t> found;
    for (const auto& [slot, shape] : model)
        if (Touches(center, reach, shape)) found.push_back(slot);
    return found;
}

struct GridCase {
    const char* name;
    float cellSize;
};
void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class FighterGridTest : public ::testing::TestWithParam<GridCase> {};

// Crowds that gather, walk across cell edges, thin out, get sorted and renumbered,
// checked against the model after every round: every query finds exactly the
// circles it touches, near a listed shape and anywhere.
TEST_P(FighterGridTest, QueriesFindExactlyTheTouchingShapesThroughEveryChange) {
    Platform::Random random(42);
    FighterGrid grid;
    grid.Reset(GetParam().cellSize);
    Model model;
    const float radius = 0.15f;
    std::uint32_t nextSlot = 0;
    auto somewhere = [&] {
        // Clusters around a few points, so cells fill up and empty again.
        const glm::vec2 hub(static_cast<float>(random.Range(0, 4)) * 6.0f - 9.0f, random.Range(-3.0f, 3.0f));
        return hub + glm::vec2(random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f));
    };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 60; ++i) {
            const glm::vec2 center = somewhere();
            grid.Insert(nextSlot, center, radius);
            model[nextSlot++] = {center, radius};
        }
        // Some leave; the rest step about, some across a cell edge.
        for (auto it = model.begin(); it != model.end();) {
            if (random.Value() < 0.2f) {
                grid.Erase(it->first);
                it = model.erase(it);
                continue;
            }
            it->second.center += glm::vec2(random.Range(-0.4f, 0.4f), random.Range(-0.4f, 0.4f));
            if (grid.SetCenter(it->first, it->second.center)) grid.Relist(it->first);
            ++it;
        }
        if (round % 3 == 0) {
            // Back in slot order; the moves, departures and queries after it must
            // still find every shape where the sort put it.
            for (std::uint32_t cell = 0; cell < grid.CellIndexEnd(); ++cell) {
                grid.SortBySlot(cell);
                const FighterGrid::Records records = grid.CellRecords(cell);
                for (std::uint32_t i = 1; i < records.count; ++i)
                    ASSERT_LT(records.Slot(i - 1), records.Slot(i));
            }
        }
        if (round % 10 == 9) {
            // Squeeze the slots together, keeping their order.
            std::vector<std::uint32_t> renamed(nextSlot, FighterGrid::NO_SLOT);
            Model squeezed;
            std::uint32_t to = 0;
            for (const auto& [slot, shape] : model) {
                renamed[slot] = to;
                squeezed[to++] = shape;
            }
            grid.Renumber(renamed);
            model = std::move(squeezed);
            nextSlot = to;
        }
        for (int q = 0; q < 50; ++q) {
            const glm::vec2 center = somewhere();
            const float reach = q % 10 == 0 ? 3.0f : 0.15f;
            ASSERT_EQ(FromGrid(grid, center, reach, radius), FromModel(model, center, reach))
                << "round " << round;
        }
        for (const auto& [slot, shape] : model) {
            ASSERT_TRUE(grid.Contains(slot));
            ASSERT_EQ(FromGrid(grid, shape.center, 0.15f, radius, grid.CellOf(slot)),
                      FromModel(model, shape.center, 0.15f))
                << "around slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, FighterGridTest,
                         ::testing::Values(GridCase{"SmallerThanAShape", 0.25f},
                                           GridCase{"ContactSized", 1.2f}, GridCase{"Coarse", 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FighterGridEdges, ShapesFarOutOrNotANumberComeAndGoWithoutHarm) {
    FighterGrid grid;
    grid.Reset(1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    grid.Insert(0, {1e30f, -1e30f}, 0.15f);
    grid.Insert(1, {nan, 0.0f}, 0.15f);
    grid.Insert(2, {0.0f, 0.0f}, 0.15f);
    EXPECT_EQ(FromGrid(grid, {1e30f, -1e30f}, 0.1f, 0.15f), std::vector<std::uint32_t>{0});
    EXPECT_EQ(FromGrid(grid, {0.1f, 0.0f}, 0.1f, 0.15f), std::vector<std::uint32_t>{2});
    // A query wider than the occupied cells walks them instead of the span.
    EXPECT_EQ(FromGrid(grid, {0.0f, 0.0f}, 1e9f, 0.15f), std::vector<std::uint32_t>{2});
    EXPECT_TRUE(grid.SetCenter(2, {5.5f, 0.0f}));
    grid.Relist(2);
    EXPECT_EQ(FromGrid(grid, {5.5f, 0.0f}, 0.1f, 0.15f), std::vector<std::uint32_t>{2});
    for (std::uint32_t slot : {1u, 0u, 2u}) grid.Erase(slot);
    EXPECT_EQ(grid.OccupiedCells(), 0u);
}

}  // namespace
