/*
 * Checks how the bar of pinned widgets comes to rest on whole steps. The static functions turn a
 * pinned count and an orientation into a snap position, and the object slides there over time.
 * Times are passed in as absolute seconds, so the tests choose the moment within a slide. A slide
 * starts on activation or at the end of a drag, and a position set by the user ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_overlay/ScrollRectSnapping.h"

using namespace Tessel::DebugTool;

namespace {

// Positions and targets are shares of the scroll range, from 0 to 1.
struct SnapCase {
    const char* name;
    int pinned;
    OrientationMode orientation;
    float position;
    float target;
};

class SnapTargets : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTargets, LandOnTheNearestWholeStep) {
    const SnapCase& c = GetParam();
    const int snaps = ScrollRectSnapping::SnapCount(c.pinned, c.orientation);
    EXPECT_FLOAT_EQ(ScrollRectSnapping::SnapTarget(c.position, snaps), c.target);
}

INSTANTIATE_TEST_SUITE_P(Points, SnapTargets,
                         ::testing::Values(
                             // 7 on a vertical bar: 0, 0.2, 0.4, 0.6, 0.8, 1.
                             SnapCase{"SevenVerticalLow", 7, OrientationMode::Vert, 0.09f, 0.0f},
                             SnapCase{"SevenVerticalMiddle", 7, OrientationMode::Vert, 0.45f, 0.4f},
                             SnapCase{"SevenVerticalTop", 7, OrientationMode::Vert, 0.93f, 1.0f},
                             // 6 pinned: 0, 0.25, 0.5, 0.75, 1; 0.375 lies halfway.
                             SnapCase{"TieTakesTheFirstPoint", 6, OrientationMode::Vert, 0.375f, 0.25f},
                             SnapCase{"FewerThanThreeSnapsGoToTheStart", 2, OrientationMode::Vert, 0.8f,
                                      0.0f},
                             // A horizontal bar has two rows: 6 pinned are 3 columns, points 0 and 1.
                             SnapCase{"SixHorizontal", 6, OrientationMode::Hor, 0.7f, 1.0f},
                             // 7 pinned: 3.5 columns round to 4 (ties to even): 0, 0.5, 1.
                             SnapCase{"SevenHorizontalRoundsUp", 7, OrientationMode::Hor, 0.6f, 0.5f},
                             // 5 pinned: 2.5 rounds to 2: no steps.
                             SnapCase{"FiveHorizontalRoundsDown", 5, OrientationMode::Hor, 0.6f, 0.0f},
                             // 9 pinned: 4.5 rounds to 4.
                             SnapCase{"NineHorizontal", 9, OrientationMode::Hor, 0.4f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollRectSnapping, SlidesToTheSnapThenScrollsToTheStartOnFirstActivation) {
    ScrollRectSnapping snapping(OrientationMode::Vert);
    snapping.SetPosition(0.45f);
    // The slide from 0.45 to 0.4 takes 0.1 s. Once it is done, the first activation adds a second
    // slide, to the start, which is over by 10.21.
    snapping.OnBecameActive(10.0, 7);
    snapping.Tick(10.05);
    EXPECT_NEAR(snapping.Position(), 0.425f, 1e-5f);  // halfway to 0.4
    snapping.Tick(10.1);
    EXPECT_FLOAT_EQ(snapping.Position(), 0.4f);
    EXPECT_TRUE(snapping.IsMoving());  // the start is still to come
    snapping.Tick(10.21);
    EXPECT_FLOAT_EQ(snapping.Position(), 1.0f);  // a vertical bar's start is its top
    EXPECT_FALSE(snapping.IsMoving());

    // Later activations only snap.
    snapping.SetPosition(0.55f);
    snapping.OnBecameActive(20.0, 7);
    // Well past the time both slides took before, so resting at 0.6 and not at 1 shows that no
    // second one followed.
    snapping.Tick(20.5);
    EXPECT_FLOAT_EQ(snapping.Position(), 0.6f);
}

TEST(ScrollRectSnapping, UserScrollStopsASnapUnderWay) {
    ScrollRectSnapping snapping(OrientationMode::Hor);
    snapping.SetPosition(0.3f);
    // From 0.3 the nearest point is 0.5, so a slide is running when the user's position arrives.
    snapping.OnDragEnd(1.0, 8);  // 4 columns: 0, 0.5, 1
    snapping.Tick(1.05);
    snapping.SetPosition(0.9f);
    // Later than the slide would have ended; a slide still alive would have pulled the bar to 0.5.
    snapping.Tick(1.2);
    EXPECT_FLOAT_EQ(snapping.Position(), 0.9f);
}

}  // namespace
