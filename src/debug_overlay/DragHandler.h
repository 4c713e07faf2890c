#pragma once
// Swipes on a main bar: a step across the bar's axis larger than the threshold
// moves the bar out (toward its edge) or in (away from it). Steps are in screen
// pixels, y down. Only steps that run more across the bar than along it count,
// so scrolling the bar's strip does not flip it.
#include <glm/vec2.hpp>

namespace Tessel::DebugTool {

class Window;

class DragHandler {
public:
    static constexpr float DEFAULT_THRESHOLD = 0.3f;  // pixels a frame

    explicit DragHandler(Window& window, float threshold = DEFAULT_THRESHOLD)
        : _window(&window), _threshold(threshold) {}

    void OnDrag(glm::vec2 screenStep) const;

private:
    Window* _window;
    float _threshold;
};

}  // namespace Tessel::DebugTool
