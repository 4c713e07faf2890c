#pragma once
// The tab of a main bar. A short press flips the bar between in (Minimal) and
// out (Hided); holding it longer than the long-tap threshold opens the full
// view, and the release that follows changes nothing. Times are real seconds.
namespace Tessel::DebugTool {

class Window;

class SwitchScreenModeButton {
public:
    static constexpr float DEFAULT_LONG_TAP_THRESHOLD = 0.5f;  // s

    explicit SwitchScreenModeButton(Window& window, float longTapThreshold = DEFAULT_LONG_TAP_THRESHOLD)
        : _window(&window), _longTapThreshold(longTapThreshold) {}

    void Press(double now);
    // Called every frame while the button is held.
    void Hold(double now);
    void Release();
    bool IsPressed() const { return _isPressed; }

private:
    Window* _window;
    float _longTapThreshold;
    bool _isPressed = false;
    bool _isLong = false;
    double _pressTime = 0.0;
};

}  // namespace Tessel::DebugTool
