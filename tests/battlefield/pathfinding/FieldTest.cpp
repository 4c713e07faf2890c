#include <gtest/gtest.h>

#include "battlefield/pathfinding/Field.h"
#include "platform/Engine.h"
#include "platform/Log.h"

using namespace Tessel::Field;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class FieldTest : public ::testing::Test {
protected:
    Field& MakeField(glm::vec3 size, glm::vec3 offset, glm::ivec3 count) {
        Field& field = engine.CreateGameObject("field").AddComponent<Field>();
        field.SetSize(size);
        field.SetOffset(offset);
        field.SetCount(count);
        return field;
    }
    Platform::Engine engine;
};

TEST_F(FieldTest, CellZeroSitsAtThePositiveEndAndIndicesGrowNegative) {
    Field& field = MakeField({1, 2, 1}, {0.5f, 0, 0}, {4, 3, 1});
    // pitch (1.5, 2, 1): start = pitch * count / 2 - pitch / 2
    ExpectNear(field.FieldStartPos(), {2.25f, 2.0f, 0.0f});
    ExpectNear(field.GetWorldFromField(0, 0, 0), {2.25f, 2.0f, 0.0f});
    ExpectNear(field.GetWorldFromField(3, 2, 0), {2.25f - 4.5f, -2.0f, 0.0f});
    ExpectNear(field.WorldSize(), {6.0f, 6.0f, 1.0f});
    EXPECT_EQ(field.Size(), glm::ivec3(4, 3, 1));
}

struct PlacementCase {
    const char* name;
    glm::vec3 position;
    float degrees;
    glm::vec3 scale;
    bool scaleIgnore;
};

TEST_F(FieldTest, WorldAndFieldRoundTripUnderAnyPlacement) {
    const PlacementCase cases[] = {
        {"origin", {0, 0, 0}, 0, {1, 1, 1}, true},
        {"moved", {5, -3, 1}, 0, {1, 1, 1}, true},
        {"turned", {1, 2, 0}, 30, {1, 1, 1}, true},
        {"scaled, scale ignored", {0, 0, 0}, 0, {2, 3, 1}, true},
        {"scaled and turned, scale used", {-4, 4, 0}, 120, {2, 0.5f, 1}, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Field& field = MakeField({1, 1, 1}, {0.25f, 0.25f, 0}, {5, 7, 2});
        Platform::Transform& t = field.GetTransform();
        t.SetPosition(c.position);
        t.SetEulerZ(c.degrees);
        t.SetLocalScale(c.scale);
        field.SetScaleIgnore(c.scaleIgnore);
        for (glm::vec3 cell : {glm::vec3(0, 0, 0), glm::vec3(4, 6, 1), glm::vec3(2.5f, 1.25f, 0.5f)}) {
            glm::vec3 world = field.GetWorldFromField(cell);
            ExpectNear(field.GetFieldFromWorld(world), cell);
        }
        // Neighbouring cells are one pitch apart in world space, scaled when scale counts.
        float distance = glm::length(field.GetWorldFromField(1, 0, 0) - field.GetWorldFromField(0, 0, 0));
        EXPECT_NEAR(distance, 1.25f * (c.scaleIgnore ? 1.0f : c.scale.x), 1e-4f);
    }
}

TEST_F(FieldTest, OptionsRoundThenClamp) {
    Field& field = MakeField({1, 1, 1}, {0, 0, 0}, {4, 4, 1});
    ExpectNear(field.GetWorldFromField(1.4f, 1.6f, 0, ReturningOption::Rounded), field.GetWorldFromField(1, 2, 0));
    ExpectNear(field.GetWorldFromField(-3, 9, 0, ReturningOption::Clamped), field.GetWorldFromField(0, 3, 0));
    ExpectNear(field.GetWorldFromField(3.7f, -0.6f, 0, ReturningOption::Rounded | ReturningOption::Clamped),
               field.GetWorldFromField(3, 0, 0));

    glm::vec3 farAway{100, -100, 0};
    glm::vec3 raw = field.GetFieldFromWorld(farAway);
    EXPECT_FALSE(field.IsPointInsideField(raw));
    EXPECT_FALSE(field.TryGetFieldFromWorld(farAway).has_value());
    glm::vec3 clamped = field.GetFieldFromWorld(farAway, ReturningOption::Clamped);
    ExpectNear(clamped, {0, 3, 0});
    EXPECT_TRUE(field.TryGetFieldFromWorld(farAway, ReturningOption::Clamped).has_value());
    EXPECT_FALSE(field.TryGetWorldFromField(4, 0, 0).has_value());
    EXPECT_TRUE(field.TryGetWorldFromField(3, 3, 0).has_value());
}

TEST_F(FieldTest, InsideTestIsHalfOpen) {
    Field& field = MakeField({1, 1, 1}, {0, 0, 0}, {3, 2, 1});
    EXPECT_TRUE(field.IsPointInsideField({0, 0, 0}));
    EXPECT_TRUE(field.IsPointInsideField({2.99f, 1.99f, 0.5f}));
    EXPECT_FALSE(field.IsPointInsideField({3, 0, 0}));
    EXPECT_FALSE(field.IsPointInsideField({0, -0.01f, 0}));
    EXPECT_FALSE(field.IsPointInsideField({0, 0, 1}));
}

TEST_F(FieldTest, FlatAxesMapToZeroAndCellNumberIsRefused) {
    Field& field = MakeField({1, 1, 0}, {0, 0, 0}, {2, 2, 1});
    EXPECT_FLOAT_EQ(field.GetFieldFromWorld({0, 0, 5}).z, 0.0f);
    Field& cancelled = MakeField({1, 1, 1}, {-1, 0, 0}, {2, 2, 1});  // a gap that cancels the size
    EXPECT_FLOAT_EQ(cancelled.GetFieldFromWorld({3, 0, 0}).x, 0.0f);
    Platform::LogCapture log;
    EXPECT_FALSE(field.WorldPosFromCellNum(3).has_value());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[Field] WorldPosFromCellNum"));
}

}  // namespace
