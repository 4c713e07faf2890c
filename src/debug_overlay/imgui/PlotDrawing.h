#pragma once
// A small line chart of several series in one frame (ImGui's own plot takes
// one): each series in its colour, scaled between `min` and `max`, newest on the
// right, with a caption in the corner.
#include <imgui.h>

#include <string>
#include <vector>

namespace Tessel::DebugTool {

struct PlotSeries {
    std::vector<float> Values;
    ImU32 Color = IM_COL32_WHITE;
};

void DrawLinePlot(const char* id, ImVec2 size, const std::vector<PlotSeries>& series, float min, float max,
                  const std::string& caption);

// The largest value of every series (at least `floor`), for a plot's top.
float PlotTop(const std::vector<PlotSeries>& series, float floor);

}  // namespace Tessel::DebugTool
