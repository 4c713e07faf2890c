/*
 * Draws the battle window from the figures held by BattleWatch and the engine's
 * PerformanceMonitor. Draw lays out the clock, the frame times and the sides from top to bottom,
 * and the plot series are built anew on each call. Control flows back only through the clock,
 * whose buttons and slider call the watch. The window's own state is _shown, which the close
 * button clears.
 */
#include "debug_overlay/imgui/BattleWindow.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

#include "debug_overlay/imgui/PlotDrawing.h"
#include "debug_overlay/imgui/SideColors.h"
#include "debug_overlay/imgui/WidgetDrawing.h"
#include "platform/Engine.h"
#include "platform/PerformanceMonitor.h"

namespace Tessel::DebugTool {

namespace {
constexpr ImU32 WORK_COLOR = IM_COL32(255, 170, 60, 255);
constexpr ImU32 INTERVAL_COLOR = IM_COL32(90, 170, 255, 255);
constexpr float PLOT_HEIGHT = 56.0f;
}  // namespace

void BattleWindow::DrawClock() {
    // Read once, so the label, the click and the Step button agree within a frame; after a click
    // on Pause, Step becomes available on the next one.
    const bool paused = _watch.IsPaused();
    if (ImGui::Button(paused ? "Resume" : "Pause", ImVec2(84.0f, 0.0f))) _watch.SetPaused(!paused);
    ImGui::SameLine();
    ImGui::BeginDisabled(!paused);
    if (ImGui::Button("Step")) _watch.Step();
    ImGui::EndDisabled();
    ImGui::SameLine();
    // ImGui edits this local copy, and the watch is told only when the slider reports a change.
    float scale = _watch.TimeScale();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::SliderFloat("##time_scale", &scale, BattleWatch::MIN_TIME_SCALE, BattleWatch::MAX_TIME_SCALE,
                           "time x%.2f", ImGuiSliderFlags_Logarithmic))
        _watch.SetTimeScale(scale);
}

// Work and interval side by side, each on its own scale: work is a fraction of
// the interval, so on one scale its changes would not show.
void BattleWindow::DrawFrameTimes() {
    const auto& monitor = _engine->Service<Platform::PerformanceMonitor>();
    // DrawLinePlot takes a list of series, so each plot gets a list with one entry, filled through
    // index 0 below.
    std::vector<PlotSeries> work{{{}, WORK_COLOR}}, interval{{{}, INTERVAL_COLOR}};
    for (const Platform::FrameTiming& frame : monitor.Frames()) {
        work[0].Values.push_back(frame.WorkMs);
        interval[0].Values.push_back(frame.IntervalMs);
    }
    // Calling back() on an empty vector is undefined, so before the first frame is recorded the
    // captions show 0.
    const float lastWork = work[0].Values.empty() ? 0.0f : work[0].Values.back();
    const float lastInterval = interval[0].Values.empty() ? 0.0f : interval[0].Values.back();
    // The gap between the plots comes off before halving: 400 points with a spacing of 8 leave 196
    // for each.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    // The factor 1.1 adds a tenth as headroom, turning a PlotTop of 20 into 22.
    DrawLinePlot("work", ImVec2(half, PLOT_HEIGHT), work, 0.0f, PlotTop(work, 1.0f) * 1.1f,
                 fmt::format("work {:.2f} ms", lastWork));
    ImGui::SameLine();
    DrawLinePlot("interval", ImVec2(half, PLOT_HEIGHT), interval, 0.0f, PlotTop(interval, 20.0f) * 1.1f,
                 fmt::format("interval {:.1f} ms  {:.0f} fps", lastInterval, monitor.FramesPerSecond()));
}

void BattleWindow::DrawSides() {
    const auto& samples = _watch.Samples();
    const std::vector<PlayerType> sides = _watch.Sides();
    // Beyond this return there is at least one sample and one side, which the back() calls further
    // down rely on.
    if (samples.empty() || sides.empty()) {
        ImGui::TextDisabled(_watch.IsBattleRunning() ? "Gathering..." : "No battle running.");
        return;
    }
    std::vector<PlotSeries> fighters, forces;
    for (PlayerType side : sides) {
        // Both series of a side share its colour, and the legend takes its colour from there too.
        PlotSeries f{{}, SideColor(*_engine, side)}, b{{}, SideColor(*_engine, side)};
        for (const auto& sample : samples) {
            f.Values.push_back(sample.Fighters[ToIndex(side)]);
            b.Values.push_back(sample.Forces[ToIndex(side)]);
        }
        // Appended in the order of sides, so index i in the legend names the same side in all
        // three lists.
        fighters.push_back(std::move(f));
        forces.push_back(std::move(b));
    }
    DrawLinePlot("fighters", ImVec2(0.0f, PLOT_HEIGHT), fighters, 0.0f, PlotTop(fighters, 10.0f),
                 "fighters on the move");
    DrawLinePlot("forces", ImVec2(0.0f, PLOT_HEIGHT), forces, 0.0f, PlotTop(forces, 10.0f),
                 fmt::format("forces balance over {:.0f} s", samples.back().Time));
    // The legend with the latest figures: fighters / forces.
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Four entries to a line: 1 to 3 continue the line of entry 0, and entry 4 starts a new
        // one.
        if (i % 4 != 0) ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, fighters[i].Color);
        ImGui::Text("%s %.0f/%.0f", std::string(ToString(sides[i])).c_str(), fighters[i].Values.back(),
                    forces[i].Values.back());
        ImGui::PopStyleColor();
    }
}

bool BattleWindow::Draw() {
    if (!_shown) return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // FirstUseEver applies the place and size only while ImGui has none remembered, so a window
    // the user moved stays put. On a display 800 points high it starts at 800 - 330 - 8 = 462.
    ImGui::SetNextWindowPos(ImVec2(8.0f, display.y - HEIGHT - 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(display.x - 16.0f, HEIGHT), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Battle", &open)) {
        DrawClock();
        DrawFrameTimes();
        DrawSides();
    }
    // ImGui requires End even when Begin returns false, as it does for a collapsed window.
    ImGui::End();
    if (!open) _shown = false;
    return _shown;
}

}  // namespace Tessel::DebugTool
