/*
 * Plays the show, hide and pop-in animations of a building's visual, and the sizing of buildings
 * under a pack, on an engine whose time moves only when a test runs frames. The fixture builds one
 * object with a known scale and heading; each test then changes its visibility, runs a stretch of
 * frames and reads the transform. The pack test needs no frames, since it reads the scales
 * straight after the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battlefield/Building.h"
#include "battlefield/BuildingPackScaleSetter.h"
#include "battlefield/BuildingVisual.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

// A power of two, so frame times add up without rounding: 0.25 s is exactly 16 frames.
constexpr float FRAME = 1.0f / 64.0f;

// The angle between two headings, in degrees from 0 to 180.
float TurnBetween(float a, float b) {
    // Headings of 350 and 30 differ by 320, which folds to 40, so a wrap past 360 doesn't count as
    // a large turn.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

class BuildingVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject("Visual");
        object.GetTransform().SetLocalScale(glm::vec3(1.5f));
        object.GetTransform().SetLocalEulerZ(30.0f);
        visual = &object.AddComponent<BuildingVisual>();
    }
    Platform::Transform& Transform() { return visual->GetTransform(); }
    // Adding 0.5 rounds to the nearest whole frame: 0.3 s is 19.2 frames and runs 19.
    void Seconds(float seconds) { engine.Run(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }

    Platform::Engine engine;
    BuildingVisual* visual = nullptr;
};

TEST_F(BuildingVisualTest, HidingShrinksToNothingWithoutTurningAndShowingGrowsBackWithAFullTurn) {
    visual->Hide(false);
    EXPECT_FALSE(visual->IsVisible());
    Seconds(0.25f);
    EXPECT_LT(TurnBetween(Transform().LocalEulerZ(), 30.0f), 0.5f) << "hiding takes the short way: no turn";
    // With the 16 frames before, 35 have run, about 0.55 s; the shrink must have ended by now, as
    // the next check wants exactly zero.
    Seconds(0.3f);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(0.0f));

    visual->Show(false);
    EXPECT_TRUE(visual->IsVisible());
    Seconds(0.25f);
    EXPECT_GT(TurnBetween(Transform().LocalEulerZ(), 30.0f), 90.0f) << "half way round a full turn";
    Seconds(0.3f);
    EXPECT_LT(glm::distance(Transform().LocalScale(), glm::vec3(1.5f)), 1e-4f);
    EXPECT_LT(TurnBetween(Transform().LocalEulerZ(), 30.0f), 0.5f);
}

TEST_F(BuildingVisualTest, InstantChangesApplyAtOnceAndRepeatsChangeNothing) {
    visual->Show(false);  // already visible: nothing starts
    Seconds(0.1f);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(1.5f));
    visual->Hide(true);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(0.0f));
    visual->Hide(false);
    Seconds(0.1f);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(0.0f));
    visual->Show(true);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(1.5f));

    // A show cut short by a hide ends hidden, not at the shown size.
    visual->PopIn();
    Seconds(0.2f);
    // Comes 13 frames into the pop-in. The 32 frames after it would let a show that was still
    // running bring the size back.
    visual->Hide(true);
    Seconds(0.5f);
    EXPECT_EQ(Transform().LocalScale(), glm::vec3(0.0f));
}

TEST(BuildingPackScaleSetterTest, EveryBuildingBelowTakesThePacksScale) {
    Platform::Engine engine;
    Platform::BuildScope scope(engine);
    Platform::GameObject& pack = engine.CreateGameObject("Pack");
    Platform::GameObject& near = pack.CreateChild("Near");
    near.AddComponent<Building>();
    Platform::GameObject& nested = pack.CreateChild("Group").CreateChild("Nested");
    // Starts at a scale other than 0.25 and sits two levels down, so the check proves the setter
    // reaches past direct children.
    nested.GetTransform().SetLocalScale(glm::vec3(2.0f));
    nested.AddComponent<Building>();
    Platform::GameObject& scenery = pack.CreateChild("Scenery");
    scenery.GetTransform().SetLocalScale(glm::vec3(3.0f));
    pack.AddComponent<BuildingPackScaleSetter>().SetScale();
    EXPECT_EQ(near.GetTransform().LocalScale(), glm::vec3(0.25f));
    EXPECT_EQ(nested.GetTransform().LocalScale(), glm::vec3(0.25f));
    EXPECT_EQ(scenery.GetTransform().LocalScale(), glm::vec3(3.0f)) << "only buildings are sized";
}

}  // namespace
