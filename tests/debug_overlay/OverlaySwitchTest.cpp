/*
 * Checks what makes the debug overlay switch: two or more fingers held still together, or the F1
 * key. Each Update call stands for one frame and gets the keyboard, which may be null, and the
 * fingers then on the screen. The switch remembers a gesture that has fired until the fingers
 * lift, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_overlay/OverlaySwitch.h"
#include "platform/Keyboard.h"
#include "platform/Touch.h"

using namespace Tessel::DebugTool;

namespace {

// Fingers start 50 pixels apart: index 1 starts at x = 150, and moved by 30 it is now at 180.
Platform::Finger Held(int index, float age, glm::vec2 moved = {0, 0}) {
    Platform::Finger finger;
    finger.Index = index;
    finger.StartScreenPosition = {100.0f + 50.0f * index, 400.0f};
    finger.ScreenPosition = finger.StartScreenPosition + moved;
    finger.Age = age;
    finger.Phase = Platform::TouchPhase::Held;
    return finger;
}

struct GestureCase {
    const char* name;
    std::vector<Platform::Finger> fingers;
    bool opens;
};

class OverlayGesture : public ::testing::TestWithParam<GestureCase> {};

TEST_P(OverlayGesture, OpensOnlyForFingersHeldStillTogether) {
    // A fresh switch for each case, so one frame decides and no earlier press plays in.
    OverlaySwitch overlaySwitch;
    EXPECT_EQ(overlaySwitch.Update(nullptr, GetParam().fingers), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, OverlayGesture,
    ::testing::Values(GestureCase{"TwoHeldLongEnough", {Held(0, 0.6f), Held(1, 0.55f)}, true},
                      GestureCase{"ThreeHeldLongEnough", {Held(0, 0.7f), Held(1, 0.6f), Held(2, 0.6f)}, true},
                      GestureCase{"OneFingerIsAGamePress", {Held(0, 2.0f)}, false},
                      GestureCase{"SecondFingerTooRecent", {Held(0, 0.9f), Held(1, 0.3f)}, false},
                      GestureCase{"AFingerDragged", {Held(0, 0.9f), Held(1, 0.9f, {30.0f, 0.0f})}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlaySwitch, GestureFiresOncePerPressAndF1EveryTime) {
    OverlaySwitch overlaySwitch;
    const std::vector<Platform::Finger> held{Held(0, 0.6f), Held(1, 0.6f)};
    EXPECT_TRUE(overlaySwitch.Update(nullptr, held));
    EXPECT_FALSE(overlaySwitch.Update(nullptr, held));  // still the same press
    EXPECT_FALSE(overlaySwitch.Update(nullptr, {}));    // all lifted
    // Fires again because the empty frame before it ended the first press.
    EXPECT_TRUE(overlaySwitch.Update(nullptr, held));

    Platform::Keyboard keyboard;
    keyboard.InjectPress(OverlaySwitch::KEY);
    // An injected press becomes visible with the next keyboard Update, so that has to run before
    // the switch looks.
    keyboard.Update();
    EXPECT_TRUE(overlaySwitch.Update(&keyboard, {}));
    keyboard.Update();  // a press counts in one frame only
    EXPECT_FALSE(overlaySwitch.Update(&keyboard, {}));
    keyboard.InjectPress(OverlaySwitch::KEY);
    keyboard.Update();
    EXPECT_TRUE(overlaySwitch.Update(&keyboard, held));  // also while fingers are down
}

}  // namespace
