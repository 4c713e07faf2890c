/*
 * Draws the debug tool's widgets as ImGui controls and sets the overlay's look. DrawWidget picks
 * the control by the widget's kind and casts to the matching type, so the two must agree. User
 * input goes straight back through Click or SetValue, and toggles and ranges are read again each
 * frame, so the widget holds the value and ImGui does not.
 */
#include "debug_overlay/imgui/WidgetDrawing.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "debug_overlay/Widget.h"

namespace Tessel::DebugTool {

namespace {

// The label inside a slider: its description, then the value in its own format.
std::string SliderFormat(const RangeWidget& range) {
    // SliderFloat treats the result as a printf format, so a percent sign in the description is
    // doubled and only the one from range.Format() converts the value.
    std::string format;
    for (char c : range.Description()) format += c == '%' ? std::string("%%") : std::string(1, c);
    return format + "  " + range.Format();
}

void DrawToggle(ToggleWidget& toggle, ImVec2 size) {
    // Read once, so the pop at the end matches the pushes even when the click flips the value in
    // between.
    const bool on = toggle.Value();
    if (on) {
        ImGui::PushStyleColor(ImGuiCol_Button, OverlayColors::ON);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, OverlayColors::ON_HOVERED);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, OverlayColors::ON);
    }
    const std::string label = toggle.Description() + (on ? ": on" : ": off");
    if (ImGui::Button(label.c_str(), size)) toggle.SetValue(!on);
    if (on) ImGui::PopStyleColor(3);
}

void DrawRange(RangeWidget& range, ImVec2 size, std::vector<ImGuiID>* sliderIds) {
    float value = range.Value();
    ImGui::SetNextItemWidth(size.x);
    // A slider is as tall as its font plus twice the vertical padding, so the padding is derived
    // from the wanted height: 40 with a 16 point font gives 12, and a height below the font size
    // gives 0.
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (size.y - ImGui::GetFontSize()) * 0.5f)));
    if (ImGui::SliderFloat("##range", &value, range.Min(), range.Max(), SliderFormat(range).c_str()))
        range.SetValue(value);
    ImGui::PopStyleVar();
    // GetItemID means the last item submitted, so this has to follow the slider directly.
    if (sliderIds) sliderIds->push_back(ImGui::GetItemID());
    if (ImGui::IsItemHovered() && !ImGui::IsItemActive())
        ImGui::SetTooltip("%s .. %s", range.MinText().c_str(), range.MaxText().c_str());
}

}  // namespace

void DrawWidget(Widget& widget, ImVec2 size, std::vector<ImGuiID>* sliderIds) {
    // The address keeps widgets with equal labels apart, and the sliders as well, which all use
    // the same "##range".
    ImGui::PushID(&widget);
    switch (widget.Kind()) {
        case WidgetKind::Button:
            if (ImGui::Button(widget.Description().c_str(), size)) static_cast<ButtonWidget&>(widget).Click();
            break;
        case WidgetKind::Toggle:
            DrawToggle(static_cast<ToggleWidget&>(widget), size);
            break;
        case WidgetKind::Range:
            DrawRange(static_cast<RangeWidget&>(widget), size, sliderIds);
            break;
    }
    ImGui::PopID();
}

void ApplyOverlayStyle(float scale) {
    // Sets the whole palette first, so colours not assigned below keep ImGui's dark values.
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.ChildRounding = 6.0f;
    style.FrameRounding = 6.0f;
    style.GrabRounding = 6.0f;
    style.PopupRounding = 6.0f;
    style.TabRounding = 6.0f;
    style.WindowPadding = ImVec2(10.0f, 8.0f);
    style.FramePadding = ImVec2(8.0f, 6.0f);
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.ScrollbarSize = 12.0f;
    style.GrabMinSize = 18.0f;
    style.WindowBorderSize = 1.0f;
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_WindowBg] = ImVec4(0.07f, 0.08f, 0.11f, 0.92f);
    colors[ImGuiCol_ChildBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    colors[ImGuiCol_PopupBg] = ImVec4(0.09f, 0.10f, 0.14f, 0.98f);
    colors[ImGuiCol_Border] = ImVec4(0.30f, 0.34f, 0.44f, 0.60f);
    colors[ImGuiCol_TitleBg] = ImVec4(0.10f, 0.12f, 0.18f, 0.95f);
    colors[ImGuiCol_TitleBgActive] = ImVec4(0.13f, 0.20f, 0.33f, 0.98f);
    colors[ImGuiCol_Button] = ImVec4(0.18f, 0.24f, 0.36f, 1.0f);
    colors[ImGuiCol_ButtonHovered] = ImVec4(0.25f, 0.40f, 0.62f, 1.0f);
    colors[ImGuiCol_ButtonActive] = ImVec4(0.25f, 0.61f, 1.0f, 1.0f);
    colors[ImGuiCol_FrameBg] = ImVec4(0.14f, 0.17f, 0.24f, 1.0f);
    colors[ImGuiCol_SliderGrab] = ImVec4(0.25f, 0.61f, 1.0f, 1.0f);
    colors[ImGuiCol_Header] = ImVec4(0.18f, 0.26f, 0.40f, 1.0f);
    colors[ImGuiCol_TableRowBgAlt] = ImVec4(1.0f, 1.0f, 1.0f, 0.04f);
    // Scaling comes last so that it covers the sizes set above: at 1.5, a window rounding of 8
    // becomes 12.
    style.ScaleAllSizes(scale);
}

}  // namespace Tessel::DebugTool
