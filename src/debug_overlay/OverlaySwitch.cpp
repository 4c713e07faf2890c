/*
 * Turns one frame's keyboard and finger state into a single request to toggle the overlay.
 */
#include "debug_overlay/OverlaySwitch.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/Keyboard.h"
#include "platform/Touch.h"

namespace Tessel::DebugTool {

bool OverlaySwitch::Update(const Platform::Keyboard* keyboard, const std::vector<Platform::Finger>& fingers) {
    const bool key = keyboard && keyboard->WasPressed(KEY);
    const auto active =
        std::count_if(fingers.begin(), fingers.end(), [](const auto& f) { return f.IsActive(); });
    // Going from two fingers to one and back to two does not rearm the gesture.
    if (active == 0) _gestureFired = false;
    if (key) return true;
    if (_gestureFired || active < GESTURE_FINGERS) return false;
    const bool held = std::all_of(fingers.begin(), fingers.end(), [](const Platform::Finger& finger) {
        // Inactive fingers are ignored, but one active finger that is too recent or has moved too
        // far blocks the gesture.
        return !finger.IsActive() ||
               (finger.Age > GESTURE_SECONDS &&
                glm::distance(finger.ScreenPosition, finger.StartScreenPosition) <= GESTURE_SLOP);
    });
    if (!held) return false;
    _gestureFired = true;
    return true;
}

}  // namespace Tessel::DebugTool
