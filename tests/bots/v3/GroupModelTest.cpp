/*
 * Pins down how a group's column is measured and laid along its path, and how a State sums up
 * buildings and groups. The group tests share one L-shaped path, so distances, headings and
 * segment centres can be worked out by hand. A group needs its speed and path before Init, after
 * which AccumPath moves the front and GenerateSegments reads it. The State tests check totals per
 * owner, and that copies taken from one state can be changed to make the next.
 */
#include "bots/v3/GroupModel.h"

#include <gtest/gtest.h>

#include "bots/v3/State.h"

namespace Tessel::Bot::V3 {
namespace {

// The path has two pieces of 10, first along x and then along y, 20 in all. With speed 2 and a
// burst delay of 0.5 a wave is 1 unit of distance long. The path is set before Init, which
// measures it.
GroupModel StraightGroup(float amount, float walked) {
    GroupModel group;
    group.Amount = amount;
    group.Speed = 2;
    group.Path = std::make_shared<const std::vector<glm::vec3>>(
        std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    group.Init(0, walked, 0.5f, 0.4f);
    return group;
}

TEST(GroupModelTest, InitMeasuresThePathAndClampsTheFront) {
    // Asks for a front at 50 on a path of 20, so it must be held at 20, where the end counts as
    // reached.
    const GroupModel group = StraightGroup(5, 50);
    EXPECT_FLOAT_EQ(group.MaxLen(), 20);
    EXPECT_FLOAT_EQ(group.AccumulatedLen(), 20);
    EXPECT_TRUE(group.IsReachedEnd());

    GroupModel walking = StraightGroup(5, 3);
    walking.AccumPath(4);
    EXPECT_FLOAT_EQ(walking.AccumulatedLen(), 7);
    EXPECT_FALSE(walking.IsReachedEnd());
    // 7 + 100 passes the end, so AccumPath clamps in the same way as Init.
    walking.AccumPath(100);
    EXPECT_FLOAT_EQ(walking.AccumulatedLen(), 20);
}

TEST(GroupModelTest, TracePathFollowsThePiecesAndTheirHeading) {
    const GroupModel group = StraightGroup(5, 0);
    struct Case {
        float distance;
        glm::vec2 point;
        float angle;
    };
    // At 15 the first piece uses up 10 and the other 5 go up the second piece, giving (10, 5) with
    // a heading of 90 degrees.
    const Case cases[] = {
        {0, {0, 0}, 0},      // first point, heading of the first piece
        {4, {4, 0}, 0},
        {10, {10, 0}, 0},    // the corner belongs to the first piece, which has no length left
        {15, {10, 5}, 90},
        {20, {10, 10}, 0},   // the end has no heading
        {25, {10, 10}, 0},   // past the end: the end
    };
    for (const Case& c : cases) {
        const GroupModel::PathPoint at = group.TracePath(c.distance);
        EXPECT_NEAR(at.Point.x, c.point.x, 1e-4) << c.distance;
        EXPECT_NEAR(at.Point.y, c.point.y, 1e-4) << c.distance;
        EXPECT_NEAR(at.Angle, c.angle, 1e-3) << c.distance;
    }
}

TEST(GroupModelTest, SegmentsLayTheColumnBackFromTheFront) {
    const GroupModel group = StraightGroup(23, 8);
    // 23 units at 10 per segment make two full segments and a rest of 3.
    const std::vector<GroupModel::Segment> segments = group.GenerateSegments(10);
    ASSERT_EQ(segments.size(), 3u);
    const float wave = group.Speed * group.BurstDelay;  // distance walked between two waves
    const float amounts[] = {10, 10, 3};
    // Ten units are two waves deep. The rest of 3 is 0.6 of a wave of five, and its height shrinks
    // by the same factor, from 0.8 to 0.48.
    const float widths[] = {wave * 2, wave * 2, wave * 0.6f};
    const float heights[] = {0.8f, 0.8f, 0.48f};
    // The first centre lies on the front itself at 8, not half a width behind it. Each next one
    // steps back by the width before it, which is 2 here.
    const float centresX[] = {8, 6, 4};  // each segment starts where the previous one ended
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(segments[i].Amount, amounts[i]);
        EXPECT_FLOAT_EQ(segments[i].Width, widths[i]);
        EXPECT_FLOAT_EQ(segments[i].Height, heights[i]);
        EXPECT_FLOAT_EQ(segments[i].Center.x, centresX[i]);
    }
}

TEST(GroupModelTest, SegmentsBehindTheStartStayOnTheFirstPoint) {
    // With the front at 1.5 and segments 2 apart, the next centres would fall at -0.5 and -2.5.
    // Both are held at the start of the path, and their units still count.
    const GroupModel group = StraightGroup(30, 1.5f);
    const std::vector<GroupModel::Segment> segments = group.GenerateSegments(10);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_FLOAT_EQ(segments[0].Center.x, 1.5f);
    EXPECT_FLOAT_EQ(segments[1].Center.x, 0);
    EXPECT_FLOAT_EQ(segments[2].Center.x, 0);
}

TEST(GroupModelTest, EmptyGroupsAndBadSegmentSizesEndAtOnce) {
    EXPECT_TRUE(StraightGroup(0, 2).GenerateSegments(10).empty());
    // A zero segment size would never use the column up; it counts as one unit per segment.
    EXPECT_EQ(StraightGroup(3, 2).GenerateSegments(0).size(), 3u);
}

TEST(StateTest, ForcesCountBuildingsAndGroupsOfTheOwnerOnly) {
    std::vector<BuildingModel> buildings(3);
    buildings[0] = {.Owner = PlayerType::Second, .SpawnRate = 1, .Id = 0, .CurrentPopulation = 10, .SpawnLimit = 20};
    buildings[1] = {.Owner = PlayerType::Second, .SpawnRate = 2, .Id = 1, .CurrentPopulation = 20, .SpawnLimit = 20};
    buildings[2] = {.Owner = PlayerType::First, .SpawnRate = 4, .Id = 2, .CurrentPopulation = 7, .SpawnLimit = 20};
    std::vector<GroupModel> groups(2);
    groups[0].Owner = PlayerType::Second;
    groups[0].Amount = 4;
    groups[1].Owner = PlayerType::First;
    groups[1].Amount = 9;
    const State state(std::move(buildings), std::move(groups), 0);

    // Buildings hold 10 + 20 and the moving group adds 4. The other owner has 7 + 9 = 16.
    EXPECT_FLOAT_EQ(state.GetForces(PlayerType::Second), 34);
    EXPECT_FLOAT_EQ(state.GetForces(PlayerType::First), 16);
    EXPECT_FLOAT_EQ(state.CalculateMySpawn(PlayerType::Second), 1);  // the full building does not grow
    EXPECT_EQ(state.CountBuildings(PlayerType::Second), 2);
    int notMine = 0;
    // Building 2 adds 1 and any other adds 100, so a sum of 1 means that exactly this building was
    // returned, and once.
    for (const BuildingModel& b : state.GetNotMy(PlayerType::Second)) notMine += b.Id == 2 ? 1 : 100;
    EXPECT_EQ(notMine, 1);
    // This state was not made by a command, so it has no reach time.
    EXPECT_FLOAT_EQ(state.TargetReachTime(), State::NOT_DEFINED);
}

TEST(StateTest, ChangingACopyLeavesTheStateIntact) {
    const BuildingModel building{.Owner = PlayerType::Second, .CurrentPopulation = 5};
    const State first(std::span<const BuildingModel>(&building, 1), {}, 0);
    // The copy is the caller's own, so it can be edited and then moved into the next state without
    // touching the first.
    std::vector<BuildingModel> copy = first.CopyBuildings();
    copy[0].CurrentPopulation = 50;
    const State second(std::move(copy), first.CopyGroups(), 0.5f);
    EXPECT_FLOAT_EQ(first.Buildings()[0].CurrentPopulation, 5);
    EXPECT_FLOAT_EQ(second.Buildings()[0].CurrentPopulation, 50);
}

}  // namespace
}  // namespace Tessel::Bot::V3
