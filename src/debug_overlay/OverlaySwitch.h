#pragma once
// Opens and closes the overlay: F1 on a keyboard, or on a touch screen two or
// more fingers held still together for longer than the mode button's long tap.
// Closed, the overlay draws nothing and runs no frame of its own; this check is
// all it costs.
#include <SDL2/SDL_keycode.h>

#include <vector>

#include "debug_overlay/SwitchScreenModeButton.h"

namespace Platform {
class Keyboard;
struct Finger;
}  // namespace Platform

namespace Tessel::DebugTool {

class OverlaySwitch {
public:
    static constexpr SDL_Keycode KEY = SDLK_F1;
    static constexpr int GESTURE_FINGERS = 2;
    static constexpr float GESTURE_SECONDS = SwitchScreenModeButton::DEFAULT_LONG_TAP_THRESHOLD;
    // Fingers moving further than this (pixels) are a drag, not a press.
    static constexpr float GESTURE_SLOP = 24.0f;

    // True when this frame's input asks to open or close the overlay. The gesture
    // fires once per press: all fingers must lift before it can fire again.
    bool Update(const Platform::Keyboard* keyboard, const std::vector<Platform::Finger>& fingers);

private:
    bool _gestureFired = false;
};

}  // namespace Tessel::DebugTool
