#pragma once
// Draws one overlay widget into a cell of the given size (points) and routes
// the input back to it: a button, a toggle that lights up when on, a slider that
// shows its label and value inside. Sliders report their ImGui ids so a swipe
// over a bar can tell a slider being dragged from a button being swiped over.
#include <imgui.h>

#include <vector>

namespace Tessel::DebugTool {

class Widget;

void DrawWidget(Widget& widget, ImVec2 size, std::vector<ImGuiID>* sliderIds = nullptr);

// Colours of the overlay's own look.
namespace OverlayColors {
inline constexpr ImU32 ACCENT = IM_COL32(64, 156, 255, 255);
inline constexpr ImU32 ON = IM_COL32(46, 160, 92, 255);
inline constexpr ImU32 ON_HOVERED = IM_COL32(58, 184, 108, 255);
inline constexpr ImU32 DIM_TEXT = IM_COL32(160, 168, 184, 255);
inline constexpr ImU32 WARNING = IM_COL32(232, 176, 64, 255);
}  // namespace OverlayColors

// The overlay's style on the current context; `scale` grows it for high-density screens.
void ApplyOverlayStyle(float scale);

}  // namespace Tessel::DebugTool
