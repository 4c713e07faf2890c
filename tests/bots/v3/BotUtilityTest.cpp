/*
 * Checks the flat geometry helpers on shapes small enough to work out by hand. Rectangles are
 * given as center, width, height and an angle in degrees, and CalculateBounds turns them into the
 * four corners that the point and drawing checks take. The overlap cases sit just inside or just
 * outside the touching distance, so a skipped axis, edge or corner changes a result.
 */
#include "bots/v3/BotUtility.h"

#include <gtest/gtest.h>

namespace Tessel::Bot::V3 {
namespace {

TEST(BotUtilityTest, BoundsFollowTheCornerConventionAndRotation) {
    const BotUtility::Bounds square = BotUtility::CalculateBounds({0, 0}, 2, 2, 0);
    // With y pointing up the corners run top left, top right, bottom right, bottom left.
    const glm::vec2 expected[] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(square[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(square[i].y, expected[i].y, 1e-6);
    }
    // A 4 x 2 rectangle turned a quarter: its width now runs along y.
    const BotUtility::Bounds turned = BotUtility::CalculateBounds({5, 5}, 4, 2, 90);
    // Corner 0 starts at offset (-2, 1); a counterclockwise quarter turn makes it (-1, -2), which
    // lands on (4, 3). A clockwise turn would give (6, 7).
    EXPECT_NEAR(turned[0].x, 4, 1e-5);
    EXPECT_NEAR(turned[0].y, 3, 1e-5);
    EXPECT_TRUE(BotUtility::IsPointInRectangle({5, 6.9f}, turned));
    EXPECT_FALSE(BotUtility::IsPointInRectangle({6.9f, 5}, turned));
}

TEST(BotUtilityTest, RectanglesMeetOnlyWhenNoEdgeSeparatesThem) {
    struct Case {
        glm::vec2 otherCenter;
        float otherAngle;
        bool meet;
    };
    const Case cases[] = {
        {{1.9f, 0}, 0, true},
        {{2.1f, 0}, 0, false},
        {{0, 1.9f}, 0, true},
        {{2.3f, 0}, 45, true},   // the turned square's corner reaches in (sqrt 2 + 1 > 2.3)
        {{2.5f, 0}, 45, false},
        {{1.5f, 1.5f}, 45, true},
    };
    const GroupModel::Segment square{{0, 0}, 2, 2, 0, 5};
    for (const Case& c : cases) {
        const GroupModel::Segment other{c.otherCenter, 2, 2, c.otherAngle, 5};
        EXPECT_EQ(BotUtility::IsSegmentIntersectSegment(square, other), c.meet)
            << c.otherCenter.x << "," << c.otherCenter.y << " @" << c.otherAngle;
        // Swapping the arguments must not change the answer. For the turned square at 2.5 only the
        // x axis of the upright one separates them (2.5 > 2.414); along the turned axes the
        // distance is just 1.77, so checking one shape's axes is not enough.
        EXPECT_EQ(BotUtility::IsSegmentIntersectSegment(other, square), c.meet);
    }
}

TEST(BotUtilityTest, CircleMeetsRectangleByInsideEdgeOrCorner) {
    struct Case {
        glm::vec2 center;
        float radius;
        bool meet;
    };
    const Case cases[] = {
        {{0, 1.5f}, 1, true},    // crosses the top edge
        {{3, 1}, 1.5f, false},   // crosses the line y = 1 but not the edge
        {{3, 1}, 2, true},       // reaches the corner (1, 1)
        {{0.2f, 0.3f}, 0.01f, true},  // inside, touching no edge
        {{0, 3}, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BotUtility::IsRectIntersectCircle(c.center, c.radius, {0, 0}, 2, 2, 0), c.meet)
            << c.center.x << "," << c.center.y << " r" << c.radius;
        // The segment form must agree with the rectangle form. In the third case the corner lies
        // exactly 2 away with radius 2, so bare contact counts as meeting.
        EXPECT_EQ(BotUtility::IsSegmentIntersectCircle(c.center, c.radius, {{0, 0}, 2, 2, 0, 1}), c.meet);
    }
}

TEST(BotUtilityTest, LineMeetsCircleThroughItsFootOrItsEnds) {
    EXPECT_TRUE(BotUtility::IsLineIntersectCircle({0, 0.5f}, 1, {-5, 0}, {5, 0}));
    EXPECT_FALSE(BotUtility::IsLineIntersectCircle({7, 0.5f}, 1, {-5, 0}, {5, 0}));  // foot beyond the end
    EXPECT_TRUE(BotUtility::IsLineIntersectCircle({5.5f, 0}, 1, {-5, 0}, {5, 0}));   // reaches an end
    // Both ends coincide, so there is no direction to project on and the distance to an end, 0.5,
    // has to decide.
    EXPECT_TRUE(BotUtility::IsLineIntersectCircle({0, 0}, 1, {0.5f, 0}, {0.5f, 0})); // a point edge inside
}

TEST(BotUtilityTest, DrawBoxDrawsTheFourEdgesInOrder) {
    const BotUtility::Bounds bounds = BotUtility::CalculateBounds({0, 0}, 2, 2, 0);
    std::vector<std::pair<glm::vec2, glm::vec2>> lines;
    BotUtility::DrawBox(bounds, [&](glm::vec2 from, glm::vec2 to) { lines.emplace_back(from, to); });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].first, bounds[3]);
    // The last line returns to the first corner and closes the box.
    EXPECT_EQ(lines[3].second, bounds[0]);
}

}  // namespace
}  // namespace Tessel::Bot::V3
