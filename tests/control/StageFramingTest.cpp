#include <gtest/gtest.h>

#include <string>

#include "control/StageFraming.h"

namespace {

using StageFraming::Bounds;
using StageFraming::Framing;

// What a framing shows of the world inside a rectangle of the viewport.
Bounds Shown(const Framing& framing, glm::vec2 viewport, const Platform::ScreenRect& area) {
    const float halfWidth = framing.size * viewport.x / viewport.y;
    const auto world = [&](glm::vec2 pixel) {
        return glm::vec2(framing.position.x - halfWidth + pixel.x / viewport.x * 2.0f * halfWidth,
                         framing.position.y + framing.size - pixel.y / viewport.y * 2.0f * framing.size);
    };
    const glm::vec2 topLeft = world(area.min);
    const glm::vec2 bottomRight = world(area.max);
    return {{topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}};
}

struct Case {
    std::string name;
    Framing designed;
    Bounds bounds;
    glm::vec2 viewport;
    Platform::ScreenRect area;
    float size;     // expected
    bool shifted;   // expected: the position moves
};

class StageFramingTest : public ::testing::TestWithParam<Case> {};

TEST_P(StageFramingTest, KeepsTheBuildingsInTheAreaWithTheLeastChange) {
    const Case& c = GetParam();
    const Framing fitted = StageFraming::Fit(c.designed, c.bounds, c.viewport, c.area);
    EXPECT_NEAR(fitted.size, c.size, 1e-3f);
    EXPECT_EQ(glm::distance(fitted.position, c.designed.position) > 1e-4f, c.shifted);
    EXPECT_FLOAT_EQ(fitted.position.z, c.designed.position.z);
    if (c.area.IsEmpty()) return;
    const Bounds shown = Shown(fitted, c.viewport, c.area);
    EXPECT_GE(c.bounds.min.x, shown.min.x - 1e-3f);
    EXPECT_LE(c.bounds.max.x, shown.max.x + 1e-3f);
    EXPECT_GE(c.bounds.min.y, shown.min.y - 1e-3f);
    EXPECT_LE(c.bounds.max.y, shown.max.y + 1e-3f);
}

const glm::vec3 ORIGIN{0.0f, 0.0f, -10.0f};
const Bounds FIELD{{-5.0f, -8.0f}, {5.0f, 8.0f}};  // a 10 x 16 stage

INSTANTIATE_TEST_SUITE_P(
    Shapes, StageFramingTest,
    ::testing::Values(
        // The reference screen with room to spare keeps its framing.
        Case{"RoomToSpare", {ORIGIN, 10.0f}, FIELD, {540, 960}, {{0, 48}, {540, 912}}, 10.0f, false},
        // A HUD a tenth of the height deep pushes the stage down, at the same size.
        Case{"UnderTheHud", {ORIGIN, 9.0f}, FIELD, {540, 960}, {{0, 96}, {540, 960}}, 9.0f, true},
        // A short band: the stage's 16 units must fit 0.8 of the height, so the size grows to 10.
        Case{"ShortBand", {ORIGIN, 8.0f}, FIELD, {960, 540}, {{0, 54}, {960, 486}}, 10.0f, false},
        // A narrow window: the 10 units of width set the size.
        Case{"Narrow", {ORIGIN, 8.0f}, FIELD, {300, 1000}, {{0, 0}, {300, 1000}}, 5.0f / 0.3f, false},
        // A band off the centre moves the stage into it as well.
        Case{"BandOffCentre", {ORIGIN, 8.0f}, FIELD, {1000, 1000}, {{0, 200}, {1000, 1000}}, 10.0f, true},
        // Nothing is left clear: the designed framing stays.
        Case{"NoArea", {ORIGIN, 8.0f}, FIELD, {540, 960}, {{0, 500}, {540, 500}}, 8.0f, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
