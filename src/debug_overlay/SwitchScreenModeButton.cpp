/*
 * Tells a short press from a long one: Hold acts as soon as the threshold is passed, while a short
 * press acts only on Release.
 */
#include "debug_overlay/SwitchScreenModeButton.h"

#include "debug_overlay/Window.h"

namespace Tessel::DebugTool {

void SwitchScreenModeButton::Press(double now) {
    _isPressed = true;
    _isLong = false;
    _pressTime = now;
}

void SwitchScreenModeButton::Hold(double now) {
    if (!_isPressed || _isLong || now - _pressTime <= _longTapThreshold) return;
    // Stops later Hold calls from switching again and tells Release that the press is already
    // used.
    _isLong = true;
    _window->SwitchMode(Window::ScreenMode::Full);
}

void SwitchScreenModeButton::Release() {
    if (!_isPressed) return;
    _isPressed = false;
    if (_isLong) return;
    switch (_window->CurrentScreenMode()) {
        case Window::ScreenMode::Minimal:
            _window->SwitchMode(Window::ScreenMode::Hided);
            break;
        case Window::ScreenMode::Hided:
            _window->SwitchMode(Window::ScreenMode::Minimal);
            break;
        // A short press leaves the full view as it is.
        case Window::ScreenMode::Full:
            break;
    }
}

}  // namespace Tessel::DebugTool
