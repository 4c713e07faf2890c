/*
 * Drives touch input with hand-made SDL events or injected presses and reads the resulting finger
 * list. Input is handed in first and the list is read after the next Update, which ticking an
 * engine performs for its own Touch service. A finger is new for one frame, then held, then shown
 * as lifted for one frame before it leaves the list, and mouse and touchscreen input share that
 * path.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/Engine.h"
#include "platform/Touch.h"

using namespace Platform;

namespace {

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = 0;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions from 0 to 1, unlike the mouse helpers' whole
// coordinates, so HandleEvent needs the drawable size to turn them into pixels.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

const glm::vec2 DRAWABLE{540, 960};
constexpr float STEP = 1.0f / 60.0f;

}  // namespace

TEST(Touch, MouseDragGoesThroughBeganHeldEnded) {
    Engine engine;
    Touch& touch = engine.Service<Touch>();
    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), DRAWABLE);
    engine.Tick(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    const Finger& began = touch.Fingers()[0];
    EXPECT_EQ(began.Phase, TouchPhase::Began);
    EXPECT_EQ(began.Index, 0);
    EXPECT_EQ(began.ScreenPosition, glm::vec2(100, 200));
    EXPECT_FLOAT_EQ(began.Age, 0.0f);

    touch.HandleEvent(MouseMotion(130, 260), DRAWABLE);
    // The frame of the press counted as age 0, so these two frames bring the age to 2 * STEP.
    engine.Tick(STEP);
    engine.Tick(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    const Finger& held = touch.Fingers()[0];
    EXPECT_EQ(held.Phase, TouchPhase::Held);
    EXPECT_TRUE(held.IsActive());
    EXPECT_EQ(held.ScreenPosition, glm::vec2(130, 260));
    EXPECT_EQ(held.StartScreenPosition, glm::vec2(100, 200));
    EXPECT_NEAR(held.Age, 2 * STEP, 1e-6f);

    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 150, 300), DRAWABLE);
    engine.Tick(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_TRUE(touch.Fingers()[0].Up());
    EXPECT_FALSE(touch.Fingers()[0].IsActive());
    EXPECT_EQ(touch.Fingers()[0].ScreenPosition, glm::vec2(150, 300));
    // The lifted finger is listed for one frame so that the release can be seen, and this tick
    // drops it.
    engine.Tick(STEP);
    EXPECT_TRUE(touch.Fingers().empty());
}

TEST(Touch, AgeCountsUnscaledTimeWhileTheGameIsPaused) {
    Engine engine;
    engine.GetTime().SetTimeScale(0.0f);
    Touch& touch = engine.Service<Touch>();
    touch.InjectDown(7, {10, 10});
    // The first of the 31 frames shows the new finger at age 0 and the other 30 add 0.1 s each,
    // which makes 3 s despite the time scale of 0.
    engine.Run(31, 0.1f);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_NEAR(touch.Fingers()[0].Age, 3.0f, 1e-4f);
}

TEST(Touch, TapWithinOneFrameStillShowsBothEdges) {
    Touch touch;
    touch.InjectDown(1, {5, 5});
    // Both edges arrive before one update, so the release has to wait for the next; otherwise the
    // press would never be seen.
    touch.InjectUp(1, {6, 6});
    touch.Update(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_TRUE(touch.Fingers()[0].Down());
    touch.Update(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_TRUE(touch.Fingers()[0].Up());
    touch.Update(STEP);
    EXPECT_TRUE(touch.Fingers().empty());
}

TEST(Touch, TouchFingersScaleToPixelsAndTakeTheLowestFreeIndex) {
    Touch touch;
    touch.HandleEvent(FingerEvent(SDL_FINGERDOWN, 11, 0.5f, 0.25f), DRAWABLE);
    touch.HandleEvent(FingerEvent(SDL_FINGERDOWN, 22, 0.1f, 0.1f), DRAWABLE);
    touch.Update(STEP);
    ASSERT_EQ(touch.Fingers().size(), 2u);
    // 0.5 of 540 and 0.25 of 960 give (270, 240).
    EXPECT_EQ(touch.Fingers()[0].ScreenPosition, glm::vec2(270, 240));
    EXPECT_EQ(touch.Fingers()[1].Index, 1);

    touch.HandleEvent(FingerEvent(SDL_FINGERUP, 11, 0.5f, 0.25f), DRAWABLE);
    // One update shows finger 11 lifted and the second removes it, which frees index 0 for finger
    // 33.
    touch.Update(STEP);
    touch.Update(STEP);
    touch.HandleEvent(FingerEvent(SDL_FINGERDOWN, 33, 0.9f, 0.9f), DRAWABLE);
    touch.Update(STEP);
    ASSERT_EQ(touch.Fingers().size(), 2u);
    EXPECT_EQ(touch.Fingers()[0].Index, 1);  // order of arrival is kept
    EXPECT_EQ(touch.Fingers()[1].Index, 0);  // index 0 was free again
}

TEST(Touch, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    Touch touch;
    SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    touch.HandleEvent(synthetic, DRAWABLE);
    touch.HandleEvent(FingerEvent(SDL_FINGERDOWN, 5, 0.0f, 0.0f), DRAWABLE);
    // A second press without a release must not make another mouse finger.
    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 20, 20), DRAWABLE);
    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 30), DRAWABLE);
    touch.Update(STEP);
    // Of the four presses, the synthetic one and the repeated mouse press add nothing, which
    // leaves one touch finger and one mouse finger.
    EXPECT_EQ(touch.Fingers().size(), 2u);
}

TEST(Touch, OverGuiFollowsTheHitTestAtTheFingersPosition) {
    Touch touch;
    touch.SetUiHitTest([](glm::vec2 p) { return p.y > 900.0f; });
    touch.InjectDown(1, {100, 950});
    touch.Update(STEP);
    EXPECT_TRUE(touch.Fingers()[0].IsOverGui);
    // The flag has to be worked out afresh as the finger moves: y = 950 passes the 900 limit and
    // 400 does not.
    touch.InjectMove(1, {100, 400});
    touch.Update(STEP);
    EXPECT_FALSE(touch.Fingers()[0].IsOverGui);
}

TEST(Touch, LosingFocusEndsHeldFingersAndFreesTheMouse) {
    Touch touch;
    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), DRAWABLE);
    touch.Update(STEP);
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    touch.HandleEvent(focusLost, DRAWABLE);
    touch.Update(STEP);
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_TRUE(touch.Fingers()[0].Up());
    // No release event supplied a position, so the finger ends where it last was.
    EXPECT_EQ(touch.Fingers()[0].ScreenPosition, glm::vec2(10, 10));
    // The up never came, yet the next press starts a new finger.
    touch.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 40), DRAWABLE);
    touch.Update(STEP);
    // The lifted finger leaves in the same update that brings in the new one, so the list holds
    // just one.
    ASSERT_EQ(touch.Fingers().size(), 1u);
    EXPECT_TRUE(touch.Fingers()[0].Down());
}
