/*
 * Checks how the camera is framed for levels, battles and window shapes. MakeCamera puts a camera,
 * its scaler and the controller on one object and hands the controller the level controller and
 * the two battle events; the tests then set up a level or raise an event and run frames until the
 * move has ended. Around battles the level's framing applies, during a battle the stage's, and
 * without a level the default. MakeLevel has to run before MakeCamera, because the level
 * controller pointer is handed over there.
 */
#include "control/CameraController_v2.h"

#include <gtest/gtest.h>

#include "control/Camera2DScaler.h"
#include "flow/LevelBuilder.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

constexpr float FRAME = 1.0f / 64.0f;

// The size limits matter only when relative is true. With it false, SizeFor can return a size
// below minSize, as the 1280x720 case with 3.16 against a minimum of 5 shows.
CameraSettings Framing(glm::vec2 position, float size, bool relative, float minSize = 5.0f, float maxSize = 14.0f) {
    CameraSettings settings;
    settings.Position = glm::vec3(position, -10.0f);
    settings.Size = size;
    settings.UseRelativeSize = relative;
    settings.MinSize = minSize;
    settings.MaxSize = maxSize;
    return settings;
}

// A camera of the given window size with the scaler (reference 540x960) and the controller.
class CameraFramingTest : public ::testing::Test {
protected:
    // If MakeLevel has not run, levels is still null here and the controller works without a
    // level. The wiring is done inside the build scope, together with the creation of the
    // components.
    void MakeCamera(glm::vec2 window, const CameraSettings& defaults = Framing({0.0f, 0.0f}, 10.0f, false)) {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject("MainCamera");
        camera = &object.AddComponent<Platform::Camera>();
        camera->SetViewportSize(window);
        scaler = &object.AddComponent<Camera2DScaler>();
        controller = &object.AddComponent<CameraController_v2>(defaults);
        controller->SetLevelController(levels);
        controller->SetBattleEvents(&gameStarted, &gameStopped);
    }

    // A level framed at (1, 2) size 10 with one stage framed at (0, 5) size 7.
    void MakeLevel() {
        {
            // Declared before the build scope, so it is destroyed after it and also captures what
            // is logged while the scope closes. The enclosing braces end the capture, leaving
            // later messages of the test untouched.
            Platform::LogCapture quiet;  // it reports that no level system feeds it; the test hands it the level
            Platform::BuildScope scope(engine);
            levels = &engine.CreateGameObject("Levels").AddComponent<LevelController>();
        }
        LevelRecord record;
        record.id = "framing";
        // Relative with limits 8 to 16, unlike the stage below, so the tests can tell a size
        // adapted to the window from one kept as designed.
        record.camera = Framing({1.0f, 2.0f}, 10.0f, true, 8.0f, 16.0f);
        StageRecord stage;
        stage.camera = Framing({0.0f, 5.0f}, 7.0f, false);
        record.stages.push_back(stage);
        level = &LevelBuilder::Build(engine, record);
        level->Init(0);
    }

    // Rounds to the nearest whole frame: 1.05 s is 67.2 frames, so 67 run, which is enough for a
    // framing move to finish.
    void RunSeconds(float seconds) { engine.Run(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }
    glm::vec3 CameraPosition() const { return camera->GetTransform().Position(); }

    Platform::Engine engine;
    Platform::Event<> gameStarted;
    Platform::Event<StopType> gameStopped;
    Platform::Camera* camera = nullptr;
    Camera2DScaler* scaler = nullptr;
    CameraController_v2* controller = nullptr;
    LevelController* levels = nullptr;
    LevelInfo* level = nullptr;
};

struct SizeCase {
    const char* name;
    glm::vec2 window;
    CameraSettings settings;
    bool isRelativeScale;
    float expected;
};

// The relative size is 0.5625 * size / aspect, where 0.5625 is 540/960. For 400x1200 and size 10
// that gives 16.875, cut to 16; for 1280x720 it gives 3.16, raised to 8. Either the settings' own
// flag or the argument turns scaling on, but only the settings' flag brings the limits in.
TEST_F(CameraFramingTest, SizeForTallAndWideWindows) {
    const SizeCase cases[] = {
        {"reference, relative", {540, 960}, Framing({}, 10, false), true, 10.0f},
        {"tall shows more height", {540, 1170}, Framing({}, 10, false), true, 10.0f * 1170.0f / 960.0f},
        {"wide shows less height", {1280, 720}, Framing({}, 10, false), true, 0.5625f * 10.0f / (1280.0f / 720.0f)},
        {"designed size kept", {1280, 720}, Framing({}, 10, false), false, 10.0f},
        {"clamped on a tall window", {400, 1200}, Framing({}, 10, true, 8, 16), false, 16.0f},
        {"clamped on a wide window", {1280, 720}, Framing({}, 10, true, 8, 16), false, 8.0f},
        {"inside the clamp", {540, 1170}, Framing({}, 10, true, 8, 16), true, 10.0f * 1170.0f / 960.0f},
        {"tablet", {768, 1024}, Framing({}, 10, true, 5, 16), true, 7.5f},
    };
    MakeCamera({540, 960});
    for (const SizeCase& item : cases) {
        // No frame runs after the change, so SizeFor has to read the window shape at the time of
        // the call.
        camera->SetViewportSize(item.window);
        EXPECT_NEAR(controller->SizeFor(item.settings, item.isRelativeScale), item.expected, 1e-3f) << item.name;
    }
}

// The orthographic size is half the visible height, so size times aspect is half the visible
// width: 5.625 units for a designed size of 10, whatever the window.
TEST_F(CameraFramingTest, RelativeSizeKeepsTheDesignedWidthVisible) {
    MakeCamera({540, 1170});
    const float size = scaler->GetRelativeScale(10.0f);
    EXPECT_NEAR(size * camera->Aspect(), 0.5625f * 10.0f, 1e-4f);
    EXPECT_NEAR(scaler->DefaultWidth(), 5.625f, 1e-4f);
}

// No frame is run between creation and the checks, so the default framing must be in place without
// a tween.
TEST_F(CameraFramingTest, DefaultFramingIsAppliedAtOnceWhenFirstActive) {
    MakeCamera({540, 1170}, Framing({2.0f, 3.0f}, 10.0f, false));
    EXPECT_EQ(CameraPosition(), glm::vec3(2.0f, 3.0f, -10.0f));
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 1170.0f / 960.0f, 1e-3f);
}

// Walks through a whole battle on one tall window. The level's size 10 becomes 12.19 there, while
// the stage's 7 stays 7 because its framing is not relative.
TEST_F(CameraFramingTest, LevelBattleAndStopFramingsAreTweened) {
    MakeLevel();
    MakeCamera({540, 1170});
    levels->ForceSetupLevel(*level);
    engine.Tick(FRAME);
    EXPECT_NE(CameraPosition(), glm::vec3(1.0f, 2.0f, -10.0f)) << "moves over time, not at once";
    RunSeconds(1.05f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(1.0f, 2.0f, -10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 1170.0f / 960.0f, 1e-3f);

    gameStarted.Raise();
    RunSeconds(1.05f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(0.0f, 5.0f, -10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 7.0f, 1e-4f) << "the stage's designed size, unchanged";

    gameStopped.Raise(StopType::Lose);
    RunSeconds(1.05f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(1.0f, 2.0f, -10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 1170.0f / 960.0f, 1e-3f);
}

// With a band, what the level frames lands in that part of the screen; battles
// keep the whole screen.
TEST_F(CameraFramingTest, TheFramingAroundBattlesFillsTheBand) {
    MakeLevel();
    MakeCamera({540, 960});
    controller->SetAroundBattleBand(0.2f, 0.6f);
    levels->ForceSetupLevel(*level);
    RunSeconds(1.05f);
    // Size 10 over 0.4 of the height: 25; the level's centre (1, 2) at 0.4 of the height from the top.
    EXPECT_NEAR(camera->OrthographicSize(), 25.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToScreen({1.0f, 2.0f, 0.0f}).y, 0.4f * 960.0f, 0.05f);
    const float top = camera->WorldToScreen({1.0f, 2.0f + 10.0f, 0.0f}).y;
    const float bottom = camera->WorldToScreen({1.0f, 2.0f - 10.0f, 0.0f}).y;
    EXPECT_NEAR(top, 0.2f * 960.0f, 0.05f);
    EXPECT_NEAR(bottom, 0.6f * 960.0f, 0.05f);

    gameStarted.Raise();
    RunSeconds(1.05f);
    EXPECT_NEAR(camera->OrthographicSize(), 7.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(0.0f, 5.0f, -10.0f)), 0.0f, 1e-4f);

    // A thin band is refused; the framing stays as it was.
    Platform::LogCapture log;
    controller->SetAroundBattleBand(0.5f, 0.52f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "thinner"));
    // The return to the level shows which band is in force: 25 can only come from the earlier 0.2
    // to 0.6 band.
    gameStopped.Raise(StopType::Win);
    RunSeconds(1.05f);
    EXPECT_NEAR(camera->OrthographicSize(), 25.0f, 1e-3f);
}

// The camera is first moved away by hand, since it already stands at the default framing and the
// check would otherwise pass without any move.
TEST_F(CameraFramingTest, StopWithoutALevelReturnsToTheDefaultFraming) {
    MakeCamera({540, 960}, Framing({0.0f, -1.0f}, 9.0f, false));
    camera->GetTransform().SetPosition({4.0f, 4.0f, -10.0f});
    gameStopped.Raise(StopType::Break);
    RunSeconds(1.05f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(0.0f, -1.0f, -10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 9.0f, 1e-4f);
}

// One frame is enough for each new size, so a window change is applied at once rather than tweened
// like a change of framing.
TEST_F(CameraFramingTest, WindowShapeChangeResizesTheFraming) {
    MakeCamera({540, 960}, Framing({}, 10.0f, true, 8.0f, 16.0f));
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f, 1e-4f);
    camera->SetViewportSize({400, 1200});
    engine.Tick(FRAME);
    EXPECT_NEAR(camera->OrthographicSize(), 16.0f, 1e-4f);
    camera->SetViewportSize({1280, 720});
    engine.Tick(FRAME);
    EXPECT_NEAR(camera->OrthographicSize(), 8.0f, 1e-4f);
}

// The controller is destroyed one frame into the move, and the position is recorded after one more
// frame.
TEST_F(CameraFramingTest, DestroyedControllerLeavesNoTweenBehind) {
    MakeLevel();
    MakeCamera({540, 960});
    levels->ForceSetupLevel(*level);
    engine.Tick(FRAME);
    engine.Destroy(*controller);
    engine.Tick(FRAME);
    const glm::vec3 stoppedAt = CameraPosition();
    // Guards the test itself: had the move already reached its goal, a tween left behind would
    // change nothing and go unnoticed.
    ASSERT_NE(stoppedAt, glm::vec3(1.0f, 2.0f, -10.0f));
    RunSeconds(0.5f);
    EXPECT_EQ(CameraPosition(), stoppedAt);
}

}  // namespace
