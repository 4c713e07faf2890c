/*
 * Checks how the window reacts to queued SDL events: F11 toggles full screen, and a quit request
 * ends the loop. The tests push events into SDL's queue, and PumpEvents then handles them in one
 * go and returns whether to keep running.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/GameWindow.h"

namespace {

// The real window on SDL's dummy video driver, fed the events a player's keys make.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running on a window that never opened.
        ASSERT_TRUE(_window.Open({"GameWindowTest", 540, 960, true}, error)) << error;
    }

    static void Push(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        // SDL_PushEvent copies the event, so a local is enough; it returns 1 only when the event
        // was queued.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    Platform::GameWindow _window;
};

TEST_F(GameWindowTest, F11SwitchesToTheFullScreenAndBackOncePerPress) {
    ASSERT_FALSE(_window.IsFullscreen());
    Push(SDL_KEYDOWN, SDLK_F11);
    Push(SDL_KEYDOWN, SDLK_F11, true);  // held down: the key repeats
    Push(SDL_KEYUP, SDLK_F11);
    // One pump takes all three events; had the repeat toggled too, the window would be back out of
    // full screen.
    EXPECT_TRUE(_window.PumpEvents());
    EXPECT_TRUE(_window.IsFullscreen());

    Push(SDL_KEYDOWN, SDLK_ESCAPE);  // back belongs to the game, not the window
    EXPECT_TRUE(_window.PumpEvents());
    EXPECT_TRUE(_window.IsFullscreen());

    Push(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(_window.PumpEvents());
    EXPECT_FALSE(_window.IsFullscreen());
}

TEST_F(GameWindowTest, ClosingTheWindowEndsTheLoopAndIsRemembered) {
    int seen = 0;
    Platform::Subscription counting;
    // The comparison adds 1 for a quit event and 0 for others.
    counting.Reset(_window.RawEvent(), [&](const SDL_Event& event) { seen += event.type == SDL_QUIT; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    EXPECT_FALSE(_window.PumpEvents());
    EXPECT_TRUE(_window.QuitRequested()) << "the game leaves its battle on a close";
    EXPECT_EQ(seen, 1) << "listeners still see the close";
}

}  // namespace
