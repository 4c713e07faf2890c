/*
 * Checks how replay controls turn elapsed time and user actions into a number of frames to play,
 * and how keys and screen points map to actions. Apply changes the speed or pause state or queues
 * a step, and the next FramesDue call pays out what is due. Requests are used up when read, so the
 * order of the calls matters.
 */
#include <gtest/gtest.h>

#include "app/replay/ReplayControls.h"

namespace {

using App::ReplayControls;
using Action = ReplayControls::Action;
constexpr float STEP = 1.0f / 60.0f;

TEST(ReplayControls, SpeedsPauseAndStepsGiveTheFramesAsked) {
    ReplayControls controls(STEP);
    EXPECT_EQ(controls.FramesDue(STEP), 1);
    controls.Apply(Action::Speed4);
    EXPECT_EQ(controls.FramesDue(STEP), 4);
    controls.Apply(Action::TogglePause);
    EXPECT_EQ(controls.FramesDue(1.0), 0) << "paused, however long";
    controls.Apply(Action::Step);
    controls.Apply(Action::Step);
    // The steps pay out even with no time passed, and only once, so the next call gives 0.
    EXPECT_EQ(controls.FramesDue(0.0), 2) << "one frame a step";
    EXPECT_EQ(controls.FramesDue(STEP), 0);
    controls.Apply(Action::Speed2);
    // Speed2 was chosen while paused and did not resume play; had it done so, this toggle would
    // pause again.
    controls.Apply(Action::TogglePause);
    EXPECT_FALSE(controls.IsPaused());
    EXPECT_EQ(controls.FramesDue(STEP), 2);
    // While playing, a step holds the battle after one frame.
    controls.Apply(Action::Step);
    EXPECT_TRUE(controls.IsPaused());
    EXPECT_EQ(controls.FramesDue(STEP), 1);
}

TEST(ReplayControls, AtTheEndPlayStartsTheRecordingAgain) {
    ReplayControls controls(STEP);
    controls.Apply(Action::TogglePause, /*finished=*/true);
    EXPECT_TRUE(controls.TakeRestart());
    EXPECT_FALSE(controls.TakeRestart());
    EXPECT_FALSE(controls.IsPaused());
}

TEST(ReplayControls, KeysAndButtonsNameTheirActions) {
    EXPECT_EQ(ReplayControls::ActionForKey(SDLK_SPACE), Action::TogglePause);
    EXPECT_EQ(ReplayControls::ActionForKey(SDLK_RIGHT), Action::Step);
    EXPECT_EQ(ReplayControls::ActionForKey(SDLK_4), Action::Speed4);
    EXPECT_EQ(ReplayControls::ActionForKey(SDLK_ESCAPE), Action::Quit);
    EXPECT_EQ(ReplayControls::ActionForKey(SDLK_a), std::nullopt);

    ReplayControls controls(STEP);
    // The bar's buttons, left to right, at the reference size and at twice it.
    for (const glm::ivec2 viewport : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        // At 1080 by 1920 the scale is 2, so y is 1920 - 104 = 1816 and the first button is hit at
        // x 166.
        const float scale = static_cast<float>(viewport.x) / 540.0f;
        const float y = static_cast<float>(viewport.y) - 52.0f * scale;
        EXPECT_EQ(controls.ActionAt(glm::vec2(83, 0) * scale + glm::vec2(0, y), viewport),
                  Action::TogglePause);
        EXPECT_EQ(controls.ActionAt(glm::vec2(377, 0) * scale + glm::vec2(0, y), viewport), Action::Speed2);
        EXPECT_EQ(controls.ActionAt(glm::vec2(270, 480) * scale, viewport), std::nullopt)
            << "the battle itself";
    }
}

}  // namespace
