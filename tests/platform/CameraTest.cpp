/*
 * Checks that the orthographic camera converts between world and screen and back, for tall, wide
 * and square windows. MakeCamera builds a camera on the fixture's engine with the window of the
 * current parameter, and the tests compare its answers with values worked out by hand. A separate
 * test covers sizes the camera must refuse.
 */
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

using namespace Platform;

namespace {

struct Window {
    const char* name;
    glm::vec2 pixels;
};

class CameraTest : public ::testing::TestWithParam<Window> {
protected:
    // The orthographic size is half the visible height in world units; the width follows from the
    // viewport.
    Camera& MakeCamera(glm::vec3 position, float size) {
        GameObject& object = _engine.CreateGameObject("Main Camera");
        object.GetTransform().SetPosition(position);
        Camera& camera = object.AddComponent<Camera>();
        camera.SetOrthographicSize(size);
        camera.SetViewportSize(GetParam().pixels);
        return camera;
    }
    Engine _engine;
};

}  // namespace

TEST_P(CameraTest, CentreAndCornersMapToTheVisibleRectangle) {
    const Camera& camera = MakeCamera({2.0f, -3.0f, -10.0f}, 8.0f);
    const glm::vec2 pixels = GetParam().pixels;
    const glm::vec3 centre = camera.WorldToScreen({2.0f, -3.0f, 0.0f});
    EXPECT_NEAR(centre.x, pixels.x / 2, 1e-3f);
    EXPECT_NEAR(centre.y, pixels.y / 2, 1e-3f);
    // The screen z is the distance in front of the camera: from -10 to 0 is 10. ScreenToWorld
    // below takes the same 10 back to z = 0.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // The top edge of the screen is `size` units above the camera; x follows the aspect.
    const glm::vec3 topLeft = camera.ScreenToWorld({0.0f, 0.0f, 10.0f});
    // Tall: 8 * 540 / 960 = 4.5, so the left edge is at 2 - 4.5 = -2.5. Wide: about 14.22, so
    // about -12.22.
    EXPECT_NEAR(topLeft.x, 2.0f - 8.0f * pixels.x / pixels.y, 1e-3f);
    EXPECT_NEAR(topLeft.y, -3.0f + 8.0f, 1e-3f);
    EXPECT_NEAR(topLeft.z, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.HalfWidth(), 8.0f * pixels.x / pixels.y, 1e-4f);
}

TEST_P(CameraTest, WorldScreenRoundTrip) {
    Camera& camera = MakeCamera({-1.5f, 4.0f, -10.0f}, 6.5f);
    // Turned by 15 degrees, so the inverse must undo the rotation as well as the offset and scale.
    camera.GetTransform().SetEulerZ(15.0f);
    // The last point lies at z = 2, off the plane of the others, so its depth must survive the
    // trip too.
    for (glm::vec3 world : {glm::vec3{0, 0, 0}, glm::vec3{3.25f, -7.5f, 0}, glm::vec3{-9, 11, 2}}) {
        const glm::vec3 back = camera.ScreenToWorld(camera.WorldToScreen(world));
        EXPECT_NEAR(back.x, world.x, 1e-3f);
        EXPECT_NEAR(back.y, world.y, 1e-3f);
        EXPECT_NEAR(back.z, world.z, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraTest,
                         ::testing::Values(Window{"Tall", {540, 960}}, Window{"Wide", {1920, 1080}},
                                           Window{"Square", {700, 700}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, RefusesSizesAndViewportsThatWouldDivideByZero) {
    Engine engine;
    Camera& camera = engine.CreateGameObject("cam").AddComponent<Camera>();
    camera.SetOrthographicSize(4.0f);
    // A refused value leaves the last good one in place, so the size is still 4 after both bad
    // calls.
    camera.SetOrthographicSize(0.0f);
    camera.SetOrthographicSize(-2.0f);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 4.0f);
    camera.SetViewportSize({800, 600});
    camera.SetViewportSize({0, 0});  // a minimised window
    EXPECT_FLOAT_EQ(camera.Aspect(), 800.0f / 600.0f);
}
