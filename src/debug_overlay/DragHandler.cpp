#include "debug_overlay/DragHandler.h"

#include <cmath>

#include "debug_overlay/Window.h"

namespace Tessel::DebugTool {

void DragHandler::OnDrag(glm::vec2 screenStep) const {
    const MainView& bar = _window->GetMainView();
    // In the bar's own terms: y up, as the edge rules read.
    const glm::vec2 step{screenStep.x, -screenStep.y};
    bool out = false;
    if (bar.Orientation() == OrientationMode::Hor) {
        if (std::abs(step.y) <= _threshold || std::abs(step.y) <= std::abs(step.x)) return;
        out = bar.IsReversed() ? step.y < 0.0f : step.y > 0.0f;  // up, or down when reversed
    } else {
        if (std::abs(step.x) <= _threshold || std::abs(step.x) <= std::abs(step.y)) return;
        out = bar.IsReversed() ? step.x > 0.0f : step.x < 0.0f;  // left, or right when reversed
    }
    if (out)
        _window->SwitchModeUp();
    else
        _window->SwitchModeDown();
}

}  // namespace Tessel::DebugTool
