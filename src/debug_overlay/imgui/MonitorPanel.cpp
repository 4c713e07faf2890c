/*
 * Shows performance figures in small ImGui windows, one for each screen position in use. Draw
 * samples memory on a timer, groups the modules that are not off by their position, and has
 * DrawModule fill each window. The module's display state decides the form: a coloured strip, a
 * short figure, or longer text, to which the full state adds a graph or bars for some modules.
 * Draw belongs between ImGui::NewFrame and ImGui::Render.
 */
#include "debug_overlay/imgui/MonitorPanel.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "debug_overlay/imgui/PlotDrawing.h"
#include "debug_overlay/imgui/WidgetDrawing.h"
#include "flow/GameplayController.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/PerformanceMonitor.h"

namespace Tessel::DebugTool {

namespace {

using Platform::MonitorModule;
using Platform::MonitorModuleState;
using Platform::MonitorPosition;

const ImVec2 GRAPH_SIZE{150.0f, 30.0f};
constexpr ImU32 GOOD = IM_COL32(70, 190, 110, 255);
constexpr ImU32 FAIR = IM_COL32(230, 180, 60, 255);
constexpr ImU32 POOR = IM_COL32(230, 80, 70, 255);

// Each bound belongs to the better class: 55 is GOOD, 54.9 and 30 are FAIR, 29.9 is POOR.
ImU32 FpsHealth(float fps) { return fps >= 55.0f ? GOOD : fps >= 30.0f ? FAIR : POOR; }

void Strip(ImU32 color) {
    // The origin is read first because Dummy moves the cursor. Dummy is what reserves the room:
    // shapes added to the draw list do not make an auto-sized window grow.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(GRAPH_SIZE.x, 6.0f));
    ImGui::GetWindowDrawList()->AddRectFilled(origin, ImVec2(origin.x + GRAPH_SIZE.x, origin.y + 6.0f), color,
                                              3.0f);
}

// Returns the anchor point and, through `pivot`, the part of the window that sits on it. A pivot
// of {1, 0} pins the top right corner, so the window grows left and down. On a 1280 by 720
// display, BottomRight gives {1274, 668}.
ImVec2 Corner(MonitorPosition position, ImVec2& pivot) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Below the main bar's tab at the top, above the bottom bar's tab.
    constexpr float TOP = 136.0f, BOTTOM = 52.0f, SIDE = 6.0f;
    switch (position) {
        case MonitorPosition::TopRight:
            pivot = {1, 0};
            return {display.x - SIDE, TOP};
        case MonitorPosition::TopLeft:
            pivot = {0, 0};
            return {SIDE, TOP};
        case MonitorPosition::BottomRight:
            pivot = {1, 1};
            return {display.x - SIDE, display.y - BOTTOM};
        case MonitorPosition::BottomLeft:
            pivot = {0, 1};
            return {SIDE, display.y - BOTTOM};
        // Free takes the centre below, which Draw applies only as a starting place.
        case MonitorPosition::Free:
            break;
    }
    pivot = {0.5f, 0.5f};
    return {display.x * 0.5f, display.y * 0.5f};
}

}  // namespace

void MonitorPanel::DrawModule(Platform::PerformanceMonitor& monitor, int index) {
    const auto module = static_cast<MonitorModule>(index);
    const MonitorModuleState state = monitor.State(module);
    switch (module) {
        case MonitorModule::Fps: {
            const float fps = monitor.FramesPerSecond();
            // Returns before the colour is pushed, so the push and pop below stay paired.
            if (state == MonitorModuleState::Background) return Strip(FpsHealth(fps));
            ImGui::PushStyleColor(ImGuiCol_Text, FpsHealth(fps));
            // The frame time is worked out from the rate: 50 fps shows 20.0 ms, and a rate of zero
            // shows 0.0 instead of being divided by.
            if (state == MonitorModuleState::Basic)
                ImGui::Text("%.0f", fps);
            else
                ImGui::Text("%.1f fps  %.1f ms", fps, fps > 0.0f ? 1000.0f / fps : 0.0f);
            ImGui::PopStyleColor();
            if (state == MonitorModuleState::Full) {
                std::vector<PlotSeries> series(1);
                series[0].Color = FpsHealth(fps);
                // The graph plots frame intervals rather than the rate, so a slow frame is a peak.
                // Its top is at least 33 ms: 16 ms reaches about half the height, and an 80 ms
                // frame raises the top to 80.
                for (const auto& frame : monitor.Frames()) series[0].Values.push_back(frame.IntervalMs);
                DrawLinePlot("fps", GRAPH_SIZE, series, 0.0f, PlotTop(series, 33.0f), "");
            }
            return;
        }
        case MonitorModule::Ram: {
            const auto& history = monitor.MemoryHistory();
            // The newest sample is at the back; an empty history reads as 0 MB.
            const float megabytes = history.empty() ? 0.0f : history.back();
            if (state == MonitorModuleState::Background) return Strip(FAIR);
            if (state == MonitorModuleState::Basic)
                ImGui::Text("%.0f MB", megabytes);
            else
                ImGui::Text("RAM %.1f MB", megabytes);
            // The floor of 1 MB keeps the scale above zero when the history holds no larger value.
            if (state == MonitorModuleState::Full)
                DrawLinePlot("ram", GRAPH_SIZE, {{history, FAIR}}, 0.0f, PlotTop({{history, FAIR}}, 1.0f),
                             "");
            return;
        }
        case MonitorModule::Audio: {
            auto& audio = _engine->Service<Platform::AudioService>().Get();
            const float gameplay = audio.BusVolume(GameplayController::GAMEPLAY_BUS);
            const float interface = audio.BusVolume(GameplayController::UI_BUS);
            // Muting overrides the stored volume, so the figure and the bar both drop to zero.
            const float music = audio.IsPlaylistMuted() ? 0.0f : audio.PlaylistVolume();
            if (state == MonitorModuleState::Background) return Strip(GOOD);
            if (state == MonitorModuleState::Basic) {
                ImGui::Text("Audio %.0f%%", 100.0f * gameplay);
                return;
            }
            ImGui::Text("Game %.0f%%  UI %.0f%%", 100.0f * gameplay, 100.0f * interface);
            ImGui::Text("Music %.0f%%", 100.0f * music);
            // ProgressBar takes fractions, so the volumes go in unscaled: 0.8 fills four fifths
            // and reads 80% in the text above.
            if (state == MonitorModuleState::Full)
                for (float level : {gameplay, interface, music}) {
                    ImGui::ProgressBar(level, ImVec2(GRAPH_SIZE.x, 5.0f), "");
                }
            return;
        }
        case MonitorModule::Advanced: {
            const std::vector<std::string> facts = monitor.MachineFacts();
            if (state == MonitorModuleState::Background) return Strip(OverlayColors::ACCENT);
            if (state == MonitorModuleState::Basic) {
                // Takes the first fact without a check, so MachineFacts has to return at least
                // one.
                ImGui::TextUnformatted(facts.front().c_str());
                return;
            }
            // Unformatted, because a percent sign in a fact would be read as a conversion by
            // ImGui::Text.
            for (const std::string& fact : facts) ImGui::TextUnformatted(fact.c_str());
            return;
        }
    }
}

void MonitorPanel::Draw(Platform::PerformanceMonitor& monitor, double realTime) {
    if (!monitor.IsShown()) return;
    // The first shown frame samples at once, since the due time starts at zero. A sample at 10.0 s
    // sets the next to 10.25 s; counting from now rather than from the missed time avoids a burst
    // of samples after a long gap.
    if (realTime >= _nextMemorySample) {
        monitor.SampleMemory();
        _nextMemorySample = realTime + MEMORY_SAMPLE_SECONDS;
    }
    for (int p = 0; p < Platform::MONITOR_CHOICE_COUNT; ++p) {
        const auto position = static_cast<MonitorPosition>(p);
        std::vector<int> modules;
        // Modules that share a position are stacked in one window, in enum order.
        for (int m = 0; m < Platform::MONITOR_MODULE_COUNT; ++m)
            if (monitor.Position(static_cast<MonitorModule>(m)) == position &&
                monitor.State(static_cast<MonitorModule>(m)) != MonitorModuleState::Off)
                modules.push_back(m);
        if (modules.empty()) continue;
        ImVec2 pivot;
        const ImVec2 at = Corner(position, pivot);
        const bool free = position == MonitorPosition::Free;
        // Corner windows are placed anew every frame and so follow a resized display. The free
        // window is placed once and then stays where the user drags it.
        ImGui::SetNextWindowPos(at, free ? ImGuiCond_FirstUseEver : ImGuiCond_Always, pivot);
        ImGui::SetNextWindowBgAlpha(monitor.IsBackgroundOn() ? 0.72f : 0.0f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
        // Corner modules only show; the free one can be dragged where it is wanted.
        if (!free) flags |= ImGuiWindowFlags_NoInputs;
        // The position number gives each window its own ImGui identity, which carries its place
        // and size from frame to frame.
        const std::string name = fmt::format("##monitor_{}", p);
        if (ImGui::Begin(name.c_str(), nullptr, flags))
            for (int module : modules) DrawModule(monitor, module);
        // ImGui requires End after every Begin, even one that returned false.
        ImGui::End();
    }
}

}  // namespace Tessel::DebugTool
