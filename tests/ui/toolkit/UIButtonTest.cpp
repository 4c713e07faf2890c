/*
 * Drives one button with injected fingers and counts both its click events and the click sounds in
 * the audio history. The button is 200x80 around (270, 480), so it spans x 170 to 370 and y 440 to
 * 520, and the tests pick their touch points from that. Input is injected first and takes effect
 * as frames run, so checks come after them.
 */
#include <gtest/gtest.h>

#include "ui/UIClickButton.h"
#include "ui/UITestScene.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

namespace {

class UIButtonTest : public ::testing::Test {
protected:
    UIButtonTest() {
        auto& object = scene.Child("Play", {270, 480});
        object.AddComponent<UIImage>("button_base").SetSize({200, 80});
        button = &object.AddComponent<UIButton>();
        object.AddComponent<UIClickButton>();
        subscription.Reset(button->Clicked(), [this] { ++clicks; });
        scene.Frames(1);
    }

    // Counts over the whole history, which is not cleared between steps, so expected numbers run
    // from the start of the test.
    int ClickSounds() {
        int count = 0;
        for (const auto& played : scene.Audio().History())
            if (played.sound == "click") ++count;
        return count;
    }

    UITestScene scene;
    UIButton* button = nullptr;
    int clicks = 0;
    // Declared after the scene and so destroyed before it, while the button it listens to still
    // exists.
    Platform::Subscription subscription;
};

TEST_F(UIButtonTest, TapRaisesTheActionOnceAndPlaysClickOnTheInterfaceBus) {
    scene.Tap({300, 500});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(ClickSounds(), 1);
    const auto& played = scene.Audio().History().back();
    EXPECT_EQ(played.request.bus, "UiSounds");
    EXPECT_FLOAT_EQ(played.request.volume, 1.0f);
    EXPECT_FLOAT_EQ(played.request.delay, 0.0f);
}

TEST_F(UIButtonTest, SlidingOffBeforeLiftingCancelsTheClick) {
    scene.Touch().InjectDown(1, {270, 480});
    scene.Frames(1);
    EXPECT_TRUE(button->IsPressed());
    scene.Touch().InjectMove(1, {270, 700});
    // A frame after the move lets the button see the finger at y = 700, well below its edge at
    // 520, before the lift.
    scene.Frames(1);
    scene.Touch().InjectUp(1, {270, 700});
    scene.Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ClickSounds(), 0);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(UIButtonTest, WaitingOrUnclickableButtonsIgnoreFingersAndCode) {
    button->SetWaiting(true);
    scene.Tap({270, 480});
    EXPECT_FALSE(button->Click());
    button->SetWaiting(false);
    button->SetInteractable(false);
    scene.Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ClickSounds(), 0);
    button->SetInteractable(true);
    // The same tap works once both locks are off, so the zero counts above came from the locks and
    // not from a missed target.
    scene.Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIButtonTest, HiddenButtonIsNeitherHitNorClicked) {
    button->GetGameObject().SetActive(false);
    scene.Tap({270, 480});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIButtonTest, FingersOverGraphicsAreFlaggedOverUi) {
    // Text catches no fingers by default; the button's image does.
    scene.Child("Caption", {100, 100}).AddComponent<UIText>("Level: 1");
    scene.Touch().InjectDown(1, {270, 480});
    scene.Touch().InjectDown(2, {100, 100});
    scene.Touch().InjectDown(3, {20, 900});
    scene.Frames(1);
    const auto& fingers = scene.Touch().Fingers();
    // Stops the test here if a finger is missing, since the lines below index the list.
    ASSERT_EQ(fingers.size(), 3u);
    EXPECT_TRUE(fingers[0].IsOverGui);
    EXPECT_FALSE(fingers[1].IsOverGui);
    EXPECT_FALSE(fingers[2].IsOverGui);
}

TEST_F(UIButtonTest, TheTopmostButtonTakesTheTap) {
    // Added after the button at the same spot, so it lies on top, covering only x 220 to 320 of
    // the button's 170 to 370.
    auto& cover = scene.Child("Cover", {270, 480});
    cover.AddComponent<UIImage>().SetSize({100, 100});
    auto& coverButton = cover.AddComponent<UIButton>();
    int coverClicks = 0;
    Platform::Subscription coverClick(coverButton.Clicked(), [&] { ++coverClicks; });
    scene.Tap({270, 480});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 0);
    scene.Tap({350, 480});  // outside the cover, still on the button below
    EXPECT_EQ(clicks, 1);
}

}  // namespace
