/*
 * Checks the collision geometry of group columns against a slower reference or hand-worked
 * numbers. Segments become ColumnRectangle values, whose pair test is compared with
 * BotUtility::IsSegmentIntersectSegment on random and barely touching pairs. A CollisionTally then
 * takes the partners' amounts off a column, and the hits it records must replay to the same sum.
 * The grid part fills a ColumnSet, builds a ColumnGrid from it and compares each query with a
 * plain loop over the boxes. Random input comes from fixed seeds, so a failing index shows up
 * again on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bots/v3/BotUtility.h"
#include "bots/v3/GroupColumn.h"
#include "platform/Random.h"

namespace {

using namespace Tessel::Bot::V3;

// The last value is the amount. A test that needs more than one unit overwrites Amount before it
// turns the segment into a ColumnRectangle.
GroupModel::Segment Rectangle(glm::vec2 center, float width, float height, float angle) {
    return {center, width, height, angle, 1};
}

// The prepared test must answer exactly as the eight-edge test, also for
// rectangles that only just touch or only just miss, where rounding decides.
TEST(GroupColumnTest, PreparedPairTestAgreesWithTheEightEdgeTest) {
    Platform::Random random(77);
    int meeting = 0, apart = 0;
    for (int i = 0; i < 40000; ++i) {
        const float angle = random.Range(-180.0f, 180.0f);
        const glm::vec2 center(random.Range(-30.0f, 30.0f), random.Range(-30.0f, 30.0f));
        const GroupModel::Segment a =
            Rectangle(center, random.Range(0.05f, 3.0f), random.Range(0.05f, 2.0f), angle);
        GroupModel::Segment b;
        // Even rounds place b freely near a, which gives clear overlaps and clear gaps. Odd rounds
        // build the borderline pairs that random placement would hardly ever hit.
        if (i % 2 == 0) {
            b = Rectangle(center + glm::vec2(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f)),
                          random.Range(0.05f, 3.0f), random.Range(0.05f, 2.0f),
                          random.Range(-180.0f, 180.0f));
        } else {
            // Side by side along a's own axis, the gap a few float steps either way.
            const float width = random.Range(0.05f, 3.0f);
            // Two rectangles side by side touch when their centres are half the summed widths
            // apart: widths 2 and 1 touch at 1.5. The factor stays within about 1.2e-7 of 1, so
            // the gap is zero or a rounding error to either side.
            const float gap = (a.Width + width) / 2 * (1 + static_cast<float>(random.Range(-4, 5)) * 3e-8f);
            const float theta = angle * BotUtility::DEG_TO_RAD;
            // Half a turn covers the same area but swaps opposite edges, so the borderline pairs
            // also arrive with their edges in the other order.
            const float turn = random.Range(0, 2) == 0 ? 0.0f : 180.0f;
            // Sharing a's height makes the facing sides the same length, which leaves the gap
            // along the width as the one thing that decides.
            b = Rectangle(center + gap * glm::vec2(std::cos(theta), std::sin(theta)), width, a.Height,
                          angle + turn);
        }
        const bool expected = BotUtility::IsSegmentIntersectSegment(a, b);
        // ASSERT stops at the first disagreement, and the message prints both rectangles so that
        // the pair can be rebuilt as a fixed case.
        ASSERT_EQ(RectanglesMeet(ColumnRectangle(a), ColumnRectangle(b)), expected)
            << i << ": a at (" << a.Center.x << ", " << a.Center.y << ") " << a.Width << "x" << a.Height
            << " " << a.Angle << ", b at (" << b.Center.x << ", " << b.Center.y << ") " << b.Width << "x"
            << b.Height << " " << b.Angle;
        (expected ? meeting : apart) += 1;
    }
    // Both answers are well represented, so neither side is tested by chance alone.
    EXPECT_GT(meeting, 5000);
    EXPECT_GT(apart, 5000);
}

// Pairs side by side whose gap is a rounding error: only the edges opposite the
// two main ones of each rectangle separate them (found by a random search).
TEST(GroupColumnTest, RectanglesApartOnlyAlongTheirOppositeEdgesStayApart) {
    struct Case {
        GroupModel::Segment a, b;
    };
    // Both rectangles of a pair share height and angle, so they lie in line. In the first pair the
    // half widths add up to about 1.25824, and the centres are that same distance apart to within
    // rounding. The digits must stay as they are: a shorter number would move the gap and lose the
    // case.
    const Case cases[] = {
        {{{-0.0262184143f, 32.384758f}, 0.7615574f, 1.17305529f, -151.472015f, 1},
         {{-1.13168693f, 31.7838383f}, 1.75492048f, 1.17305529f, -151.472015f, 1}},
        {{{-8.32548904f, -0.400718689f}, 1.16439188f, 0.881865144f, 49.6333923f, 1},
         {{-7.08656502f, 1.05673206f}, 2.66136003f, 0.881865144f, 49.6333923f, 1}},
        {{{-46.7809792f, -0.107177734f}, 1.61181593f, 1.91335952f, 59.7120056f, 1},
         {{-45.6277122f, 1.86735165f}, 2.96149373f, 1.91335952f, 59.7120056f, 1}},
        {{{58.8913498f, 1.48087311f}, 2.03984857f, 1.78752697f, 10.3283081f, 1},
         {{60.2380371f, 1.72629499f}, 0.697885394f, 1.78752697f, 10.3283081f, 1}},
        {{{-28.3713379f, 0.475028992f}, 2.61265922f, 1.3202697f, -135.499924f, 1},
         {{-30.1454659f, -1.2684058f}, 2.36211467f, 1.3202697f, -135.499924f, 1}},
        {{{-0.390697479f, 1.03405762f}, 0.606870472f, 0.868066549f, 99.9950256f, 1},
         {{-0.512494564f, 1.72515368f}, 0.796622694f, 0.868066549f, 99.9950256f, 1}},
    };
    for (const Case& c : cases) {
        // The reference is checked first, so a pair that it no longer sees as apart ends the test
        // instead of blaming RectanglesMeet.
        ASSERT_FALSE(BotUtility::IsSegmentIntersectSegment(c.a, c.b)) << c.a.Center.x;
        EXPECT_FALSE(RectanglesMeet(ColumnRectangle(c.a), ColumnRectangle(c.b))) << c.a.Center.x;
        // The answer must not depend on which rectangle comes first, so the pair is tried in both
        // orders.
        EXPECT_FALSE(RectanglesMeet(ColumnRectangle(c.b), ColumnRectangle(c.a))) << c.a.Center.x;
    }
}

TEST(GroupColumnTest, EveryMeetingPairCostsTheRectangleThePartnersWholeAmount) {
    // Three rectangles in a row along x, each of 4 units.
    std::vector<ColumnRectangle> mine;
    for (int i = 0; i < 3; ++i) {
        // Centres at 0, 2 and 4 with width 1.5 cover -0.75 to 0.75, 1.25 to 2.75 and 3.25 to 4.75,
        // leaving gaps of 0.5 between neighbours.
        GroupModel::Segment segment = Rectangle({2.0f * static_cast<float>(i), 0}, 1.5f, 1.0f, 0);
        segment.Amount = 4;
        mine.emplace_back(segment);
    }
    const ColumnRectangle firstOnly(Rectangle({-0.5f, 0}, 0.5f, 0.5f, 0));   // meets rectangle 0
    // Covers x from 2.5 to 3.5, so it bridges the gap and overlaps both neighbours by 0.25.
    const ColumnRectangle secondAndThird(Rectangle({3, 0}, 1.0f, 0.5f, 0));  // meets 1 and 2
    // A partner views its rectangles through a span, so firstOnly and secondAndThird must outlive
    // this list. The amounts that count are the 3 and 6 given here, not the 1 stored in each
    // rectangle.
    const std::vector<CollisionPartner> partners{{std::span(&firstOnly, 1), firstOnly.Box, 3},
                                                 {std::span(&secondAndThird, 1), secondAndThird.Box, 6}};
    CollisionTally tally;
    // 4 - 3 = 1, then 4 - 6 -> 0 twice.
    EXPECT_FLOAT_EQ(AmountAfterCollisions(mine, partners, tally), 1);
    // With no partners the full 3 * 4 = 12 remains. Using the same tally again also shows that
    // losses from the call before do not carry over.
    EXPECT_FLOAT_EQ(AmountAfterCollisions(mine, {}, tally), 12);

    // What a tally records replays to the same units.
    std::vector<CollisionHit> hits;
    // Start loads the column's amounts and has to come before any Meet or Replay, which take units
    // off them.
    tally.Start(mine);
    tally.Meet(partners[0].Rectangles, partners[0].Box, 3, 0, &hits);
    tally.Meet(partners[1].Rectangles, partners[1].Box, 6, 1, &hits);
    // Partner 0 hits rectangle 0, and partner 1 hits rectangles 1 and 2, so three hits are
    // appended in that order.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Partner, 0u);
    EXPECT_EQ(hits[0].Segment, 0u);
    EXPECT_EQ(hits[2].Segment, 2u);
    tally.Start(mine);
    // A hit names the partner by index and holds the segment it struck, so the amount is looked up
    // again: 3, then 6 and 6.
    for (const CollisionHit& hit : hits) tally.Replay(hit, partners[hit.Partner].Amount);
    EXPECT_FLOAT_EQ(tally.Sum(), 1);
}

TEST(GroupColumnTest, ColumnBoxesMeetOnTouchAndNeverWhenEmpty) {
    // A box to which no point was added counts as empty.
    ColumnBox a, b, empty;
    a.Add(glm::vec2(0, 0));
    a.Add(glm::vec2(1, 1));
    b.Add(glm::vec2(1, 1));
    b.Add(glm::vec2(2, 3));
    EXPECT_TRUE(a.Meets(b));
    EXPECT_TRUE(b.Meets(a));
    EXPECT_FALSE(a.Meets(empty));
    EXPECT_FALSE(empty.Meets(a));
    // Moves b just past a's right edge at 1. The y ranges still touch, so a gap on one axis is
    // enough to keep boxes apart.
    b.Min.x = 1.0001f;
    EXPECT_FALSE(a.Meets(b));
}

}  // namespace

#include "bots/v3/ColumnGrid.h"

namespace {

using namespace Tessel::Bot::V3;

// The grid finds exactly the columns whose boxes meet a query, in ascending order.
TEST(ColumnGridTest, FindsWhatTestingEveryBoxFinds) {
    Platform::Random random(9);
    ColumnSet columns;
    std::vector<GroupModel> groups;
    for (int i = 0; i < 300; ++i) {
        GroupModel group;
        group.Speed = random.Range(1.0f, 5.0f);
        group.BurstDelay = 0.25f;
        group.SegmentLen = random.Range(0.2f, 1.0f);
        const glm::vec3 from(random.Range(-10.0f, 10.0f), random.Range(-15.0f, 15.0f), 0);
        group.Path = std::make_shared<const std::vector<glm::vec3>>(std::vector<glm::vec3>{
            from, from + glm::vec3(random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), 0)});
        // Init needs the path in place because it measures it. The front may be asked to lie past
        // a short path's end and is then held at that end.
        group.Init(0, random.Range(0.0f, 6.0f), group.BurstDelay, group.SegmentLen);
        // Every seventh column gets an amount of 0, so the grid is also tried with columns that
        // hold no units.
        columns.Add(group, i % 7 == 0 ? 0.0f : static_cast<float>(random.Range(1, 40)),
                    group.AccumulatedLen(), 5);
    }
    ColumnGrid grid;
    grid.Build(columns);
    // The result and scratch vectors are shared by all 200 queries, so anything a query left
    // behind in them would show up as a wrong answer later.
    std::vector<std::uint32_t> found, expected;
    std::vector<std::uint64_t> seen;
    for (int q = 0; q < 200; ++q) {
        ColumnBox box;
        const glm::vec2 corner(random.Range(-14.0f, 14.0f), random.Range(-20.0f, 20.0f));
        box.Add(corner);
        box.Add(corner + glm::vec2(random.Range(0.0f, 9.0f), random.Range(0.0f, 9.0f)));
        grid.Query(box, found, seen);
        expected.clear();
        // Walking the indices upwards gives the ascending order that the grid must return. Since
        // whole vectors are compared, a duplicate or a swapped index fails as well as a missing
        // one.
        for (std::uint32_t i = 0; i < columns.Count(); ++i)
            if (box.Meets(columns.Box(i))) expected.push_back(i);
        EXPECT_EQ(found, expected) << q;
    }
}

}  // namespace
