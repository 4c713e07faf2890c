/*
 * Draws line charts into the current window's draw list, with the longest series setting the
 * sample spacing for all of them. The caller fixes the scale beforehand, usually with PlotTop, and
 * passes it in as the range.
 */
#include "debug_overlay/imgui/PlotDrawing.h"

#include <algorithm>

namespace Tessel::DebugTool {

float PlotTop(const std::vector<PlotSeries>& series, float floor) {
    float top = floor;
    for (const PlotSeries& s : series)
        for (float v : s.Values) top = std::max(top, v);
    return top;
}

void DrawLinePlot(const char* id, ImVec2 size, const std::vector<PlotSeries>& series, float min, float max,
                  const std::string& caption) {
    if (size.x <= 0.0f) size.x = ImGui::GetContentRegionAvail().x;
    ImGui::PushID(id);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##plot", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + size.x, origin.y + size.y);
    draw->AddRectFilled(origin, end, ImGui::GetColorU32(ImGuiCol_FrameBg), ImGui::GetStyle().FrameRounding);
    const float span = max > min ? max - min : 1.0f;
    // Starting at 2 keeps the divisor below from reaching zero. At a width of 150 and 4 samples
    // the step is 50, so a series of 2 starts 100 from the left.
    std::size_t longest = 2;
    for (const PlotSeries& s : series) longest = std::max(longest, s.Values.size());
    const float step = size.x / static_cast<float>(longest - 1);
    std::vector<ImVec2> points;
    for (const PlotSeries& s : series) {
        if (s.Values.size() < 2) continue;
        points.clear();
        // Right-aligned, so every series ends at the newest sample.
        const float start = end.x - step * static_cast<float>(s.Values.size() - 1);
        for (std::size_t i = 0; i < s.Values.size(); ++i) {
            // Values out of range are held at the edge. With a margin of 2 at top and bottom and a
            // height of 30, t = 0.5 lands 15 above the bottom.
            const float t = std::clamp((s.Values[i] - min) / span, 0.0f, 1.0f);
            points.emplace_back(start + step * static_cast<float>(i), end.y - 2.0f - t * (size.y - 4.0f));
        }
        draw->AddPolyline(points.data(), static_cast<int>(points.size()), s.Color, 0, 1.6f);
    }
    if (!caption.empty())
        draw->AddText(ImVec2(origin.x + 6.0f, origin.y + 3.0f), ImGui::GetColorU32(ImGuiCol_Text),
                      caption.c_str());
    ImGui::PopID();
}

}  // namespace Tessel::DebugTool
