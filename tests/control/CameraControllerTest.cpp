/*
 * Checks how the free camera clamps its position, follows a drag, drifts after release, slides
 * back from outside its limits, detects screen edges and zooms. Each test gets its own engine with
 * a camera and a controller on one object. Finger events are passed straight to the controller's
 * handlers, and time advances only through engine ticks, so a tap down without a tap up counts as
 * a held finger.
 */
#include "control/CameraController.h"

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

// 1/64 is exact in binary floating point, so repeated frame steps add no rounding error of their
// own.
constexpr float FRAME = 1.0f / 64.0f;

// A 540x960 camera of size 5 (96 pixels per unit) with the free controller.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject("MainCamera");
        object.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &object.AddComponent<Platform::Camera>();
        camera->SetViewportSize({540.0f, 960.0f});
        camera->SetOrthographicSize(5.0f);
        controller = &object.AddComponent<CameraController>();
    }
    glm::vec3 Position() const { return camera->GetTransform().Position(); }

    Platform::Engine engine;
    Platform::Camera* camera = nullptr;
    CameraController* controller = nullptr;
};

// With no offset 20 is cut to 7 and -20 to -13; an offset of 1 moves those limits to 8 and -14.
// The passed z is dropped: 3 and 0 both come back as -10.
TEST_F(CameraControllerTest, ClampKeepsInsideTheLimitsWidenedByTheOffset) {
    EXPECT_EQ(controller->ClampPosition({20.0f, -20.0f, 3.0f}, 0.0f), glm::vec3(7.0f, -13.0f, -10.0f));
    EXPECT_EQ(controller->ClampPosition({20.0f, -20.0f, 3.0f}, 1.0f), glm::vec3(8.0f, -14.0f, -10.0f));
    EXPECT_EQ(controller->ClampPosition({1.0f, 2.0f, 0.0f}, 0.0f), glm::vec3(1.0f, 2.0f, -10.0f));
}

TEST_F(CameraControllerTest, DragMovesTheCameraAgainstTheFingerThenItDriftsOnAndSlows) {
    controller->HandleTapDown({270.0f, 480.0f});
    controller->HandleDragWithoutBuilding({270.0f - 96.0f, 480.0f});  // finger one unit left
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(controller->LastDelta().x, 1.0f, 1e-4f);
    controller->HandleTapUp();
    engine.Tick(FRAME);
    const float firstStep = Position().x - 1.0f;
    EXPECT_GT(firstStep, 0.0f);
    engine.Run(64, FRAME);
    EXPECT_LT(controller->LastDelta().x, 0.05f);
    EXPECT_LT(Position().x, 7.0f);
}

// The x limit is 7, so the gap is 5 and the first frame closes 5 * 10 / 64 = 0.78, leaving x at
// about 11.22.
TEST_F(CameraControllerTest, CameraOutsideItsLimitsSlidesBackInside) {
    camera->GetTransform().SetPosition({12.0f, -20.0f, -10.0f});
    engine.Tick(FRAME);
    // One frame closes dump x frame time of the gap.
    EXPECT_NEAR(Position().x, 12.0f - 5.0f * 10.0f * FRAME, 1e-4f);
    engine.Run(128, FRAME);
    EXPECT_NEAR(Position().x, 7.0f, 1e-3f);
    EXPECT_NEAR(Position().y, -13.0f, 1e-3f);
}

TEST_F(CameraControllerTest, NoDriftWhileAFingerIsDown) {
    camera->GetTransform().SetPosition({12.0f, 0.0f, -10.0f});
    controller->HandleTapDown({270.0f, 480.0f});
    engine.Run(10, FRAME);
    EXPECT_EQ(Position().x, 12.0f);
}

// The border itself counts as near: a tenth of 540 is 54, so 54 is inside the edge zone and 55 is
// not.
TEST_F(CameraControllerTest, ScreenEdgesAreTheOuterTenthOnEachSide) {
    const struct {
        glm::vec2 point;
        bool nearCorner;
    } cases[] = {{{270, 480}, false}, {{54, 480}, true}, {{55, 480}, false}, {{486, 480}, true},
                 {{270, 96}, true},   {{270, 97}, false}, {{270, 864}, true}};
    for (const auto& item : cases)
        EXPECT_EQ(controller->IsNearScreenCorner(item.point), item.nearCorner) << item.point.x << "," << item.point.y;
}

// 20 * 2 = 40 is cut to 25, and 25 * 0.1 = 2.5 is raised to 14.
TEST_F(CameraControllerTest, ZoomStaysInsideTheSizeLimits) {
    camera->SetOrthographicSize(20.0f);
    controller->ZoomCamera(2.0f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 25.0f);
    controller->ZoomCamera(0.1f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 14.0f);
    controller->Zoom(100.0f);
    engine.Run(40, FRAME);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 25.0f);
}

}  // namespace
