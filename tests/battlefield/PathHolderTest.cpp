/*
 * Covers the geometry of paths between buildings and the storage around it. A building's path
 * holder generates four nodes towards a target, each a segment from a left to a right end, narrow
 * at both centres and as wide as the target's scale between them. Generated paths are cached per
 * holder as ways, and a way can be opened for editing as scene objects, moved, reset and saved
 * back. Expected points are worked out by hand for buildings lying on the x axis.
 */
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "battlefield/PathTransform.h"
#include "battlefield/StageFixture.h"
#include "battlefield/Way.h"

using namespace StageTest;

namespace {

// The tolerance absorbs float rounding from rotation and interpolation. A failure is reported at
// the line in this helper, not at the caller.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(PathNodeTest, PointByStepIsClamped) {
    // Left is x = 0 and right is x = 4, so step 0.25 gives x = 1. Steps below 0 or above 1 stay on
    // the nearer end.
    const PathNode node{{0, 2, 0}, {4, 2, 0}, {}};
    const struct {
        float step;
        glm::vec3 expected;
    } cases[] = {{-1.0f, {0, 2, 0}}, {0.0f, {0, 2, 0}}, {0.25f, {1, 2, 0}}, {1.0f, {4, 2, 0}}, {3.0f, {4, 2, 0}}};
    for (const auto& c : cases) ExpectNear(node.GetPointByStep(c.step), c.expected);
}

TEST(PathHolderRotateTest, RotatesAboutZAndKeepsZ) {
    // Angles are in degrees and counter-clockwise: +90 turns the x axis onto the y axis.
    ExpectNear(PathHolder::RotateVectorByAngle({1, 0, 3}, 90), {0, 1, 3});
    ExpectNear(PathHolder::RotateVectorByAngle({1, 0, 3}, -90), {0, -1, 3});
    ExpectNear(PathHolder::RotateVectorByAngle({0, 2, 0}, 180), {0, -2, 0});
}

class PathHolderTest : public StageFixture {};

// Node 1 lies one target scale from the source, node 2 one target scale before the target. With
// scale 1 and distance 10 they are at x = 1 and x = 9. At distance 1 they are at x = 1 and x = 0,
// so the step from node 1 to node 2 points backwards. At distance 2 both are at x = 1.
struct CorridorCase {
    const char* name;
    float distance;
    // Expected left and right of nodes 1 and 2 (nodes 0 and 3 sit on the centres).
    glm::vec3 left1, right1, left2, right2;
};

// Source at the origin, target of scale 1 on the +x axis.
const CorridorCase CORRIDORS[] = {
    {"Long", 10, {1, 1, 0}, {1, -1, 0}, {9, 1, 0}, {9, -1, 0}},
    // Closer than twice the scale: node 1 faces backwards, its ends swap.
    {"Short", 1, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}},
    // Exactly twice the scale: node 1 has no direction and collapses onto its point.
    {"TwiceTheScale", 2, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, -1, 0}},
};

class PathHolderCorridorTest : public PathHolderTest, public ::testing::WithParamInterface<CorridorCase> {};

TEST_P(PathHolderCorridorTest, StraightCorridorTapersIntoBothCentres) {
    const CorridorCase& c = GetParam();
    Building& source = *AddBuilding("S", {0, 0}).building;
    Building& target = *AddBuilding("T", {c.distance, 0}).building;
    const std::vector<PathNode> path = source.GetPathHolder()->GeneratePath(target);
    ASSERT_EQ(path.size(), 4u);
    ExpectNear(path[0].Left, {0, 0, 0});
    ExpectNear(path[0].Right, {0, 0, 0});
    ExpectNear(path[1].Left, c.left1);
    ExpectNear(path[1].Right, c.right1);
    ExpectNear(path[2].Left, c.left2);
    ExpectNear(path[2].Right, c.right2);
    ExpectNear(path[3].Left, {c.distance, 0, 0});
    ExpectNear(path[3].Right, {c.distance, 0, 0});
    // Generation leaves Center at zero; the ends alone carry the corridor.
    for (const PathNode& node : path) ExpectNear(node.Center, {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Table, PathHolderCorridorTest, ::testing::ValuesIn(CORRIDORS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathHolderTest, EachDirectionUsesItsTargetsScale) {
    Building& small = *AddBuilding("Small", {0, 0}, PlayerType::Neutral, 1.0f).building;
    Building& large = *AddBuilding("Large", {10, 0}, PlayerType::Neutral, 2.0f).building;
    // The target's scale of 2 sets both numbers: node 1 is 2 units along and its left end 2 units
    // to the side.
    ExpectNear(small.GetPathHolder()->GeneratePath(large)[1].Left, {2, 2, 0});
    // The way back starts at x = 10 and uses scale 1, so node 1 is at x = 9. Walking towards -x
    // puts the left side at negative y.
    ExpectNear(large.GetPathHolder()->GeneratePath(small)[1].Left, {9, -1, 0});
    EXPECT_FLOAT_EQ(large.GetPathHolder()->GetPathWidth(), 2.0f);
}

TEST_F(PathHolderTest, CacheHoldsAWayToEveryOtherBuildingOfTheStage) {
    for (int i = 0; i < 4; ++i) AddBuilding(fmt::format("B{}", i), {i * 5.0f, 0});
    Building& outside = *AddBuilding("Outside", {0, 20}).building;
    // Takes the first four in the order of creation, so the outside building has to be added after
    // them.
    std::vector<Building*> stage(buildings.begin(), buildings.begin() + 4);
    for (Building* building : stage) building->GetPathHolder()->GeneratePathCache(stage);

    for (Building* from : stage) {
        const auto& ways = from->GetPathHolder()->CachedWays();
        // Four buildings in the stage, less the building itself. Later lines index this list, so a
        // wrong size ends the test.
        ASSERT_EQ(ways.size(), 3u);
        // Moves on only for buildings other than the source, which keeps it in step with the list
        // of ways.
        size_t next = 0;
        for (Building* to : stage) {
            if (to == from) {
                EXPECT_EQ(from->GetPath(*to), nullptr);
                continue;
            }
            EXPECT_EQ(ways[next++].Target(), to);  // in the order of the stage
            ASSERT_NE(from->GetPath(*to), nullptr);
            ExpectNear(from->GetPath(*to)->back().Left, to->GetTransform().Position());
        }
        EXPECT_EQ(from->GetPath(outside), nullptr);
    }

    stage[0]->GetPathHolder()->ClearAllCache();
    EXPECT_TRUE(stage[0]->GetPathHolder()->CachedWays().empty());
    EXPECT_EQ(stage[0]->GetPath(*stage[1]), nullptr);
}

TEST_F(PathHolderTest, EditedWaySavesTheMovedNodes) {
    Building& a = *AddBuilding("A", {0, 0}).building;
    Building& b = *AddBuilding("B", {10, 0}).building;
    Way way(&b, a.GetPathHolder()->GeneratePath(b));
    way.Edit(engine);
    ASSERT_TRUE(way.IsEdit());
    ASSERT_EQ(way.ScenePath().size(), 4u);
    EXPECT_EQ(way.EditContainer()->GetGameObject().Name(), "Container");
    EXPECT_EQ(way.ScenePath()[1].Left->GetGameObject().Name(), "Left");
    // The middle of the ends at y = 1 and y = -1, still unedited.
    ExpectNear(way.ScenePath()[1].GetPointByStep(0.5f), {1, 0, 0});

    way.ScenePath()[1].Left->SetPosition({1, 3, 0});
    // Puts the moved end back at y = 1 and leaves the way in edit mode, so another node can be
    // moved next.
    way.Reset();
    ExpectNear(way.ScenePath()[1].Left->Position(), {1, 1, 0});
    way.ScenePath()[2].Right->SetPosition({8, -4, 0});
    // Writes the positions of the scene objects into the path and ends the edit.
    way.Save(engine);
    EXPECT_FALSE(way.IsEdit());
    EXPECT_TRUE(way.ScenePath().empty());
    ExpectNear(way.Path()[2].Right, {8, -4, 0});
    // The other end of the edited node keeps its generated position.
    ExpectNear(way.Path()[2].Left, {9, 1, 0});
}

}  // namespace
