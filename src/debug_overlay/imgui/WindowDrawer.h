#pragma once
// Draws the debug tool's window with Dear ImGui: the current edge's main bar
// (two rows of pinned widgets on a horizontal bar, a column on a vertical one,
// two of them in view, swiped or wheeled along and snapped) with its mode tab,
// or the full view with its panels. Input goes back to the window's own logic:
// the tab to the mode button, swipes to the drag handler and the snapping.
#include <imgui.h>

#include <memory>
#include <vector>

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

class DebugTool;
class DragHandler;
class FullView;
class LogBuffer;
class MainView;
class MonitorBridge;
class SwitchScreenModeButton;
class Window;

class WindowDrawer {
public:
    static constexpr float CELL_HEIGHT = 40.0f;      // points
    static constexpr float VERTICAL_WIDTH = 176.0f;  // points
    static constexpr float TAB_WIDTH = 84.0f;        // points
    static constexpr float TAB_HEIGHT = 30.0f;

    WindowDrawer();
    ~WindowDrawer();

    void Draw(Platform::Engine& engine, DebugTool& tool, const LogBuffer& log, double realTime);

private:
    void Bind(Window& window);
    void DrawBar(Window& window, double now);
    void DrawStrip(MainView& bar, ImVec2 size, double now);
    void HandleSwipe(MainView& bar, ImVec2 stripMin, ImVec2 stripMax, double now);
    void DrawTab(Window& window, ImVec2 barMin, ImVec2 barMax, double now);
    void DrawFull(Platform::Engine& engine, DebugTool& tool, const LogBuffer& log);
    void DrawWidgetsPanel(FullView& view);
    void DrawSettingsPanel(Platform::Engine& engine, Window& window, MonitorBridge* bridge);
    void DrawMonitorSettings(MonitorBridge& bridge);
    void DrawLogPanel(const LogBuffer& log);

    Window* _window = nullptr;
    std::unique_ptr<SwitchScreenModeButton> _modeButton;
    std::unique_ptr<DragHandler> _dragHandler;
    std::vector<ImGuiID> _sliderIds;
    bool _pressOnStrip = false;
    bool _swiping = false;
    bool _wheeled = false;
    std::size_t _logSeen = 0;
};

}  // namespace Tessel::DebugTool
