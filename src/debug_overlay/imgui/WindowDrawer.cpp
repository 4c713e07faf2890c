/*
 * Rebuilds the overlay from the window's state on each Draw call and passes input back as it goes.
 * Draw first binds the helpers to the window and empties the slider list, then draws whichever of
 * the two views is active. The strip's widgets refill that list, and the swipe code reads it
 * afterwards, so widgets must be drawn before swipes are handled. Scroll offset and snapping
 * position mirror each other, and which one leads depends on whether the snapping is moving. The
 * press, swipe and wheel flags carry a gesture from one frame to the next.
 */
#include "debug_overlay/imgui/WindowDrawer.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DragHandler.h"
#include "debug_overlay/LogBuffer.h"
#include "debug_overlay/MonitorBridge.h"
#include "debug_overlay/SwitchScreenModeButton.h"
#include "debug_overlay/Window.h"
#include "debug_overlay/WipeAllDataAndQuit.h"
#include "debug_overlay/imgui/WidgetDrawing.h"
#include "platform/GameObject.h"

namespace Tessel::DebugTool {

namespace {

using ScreenMode = Window::ScreenMode;
using ScreenPlacing = Window::ScreenPlacing;

// Position and size are set by code before each Begin that uses these flags, so the user can't
// move, resize or collapse the windows and ImGui stores no layout for them.
constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse;

// The minimum edges count as inside and the maximum edges don't, so a point on a border shared by
// two areas belongs to one of them.
bool Inside(ImVec2 point, ImVec2 min, ImVec2 max) {
    return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
}

// Where a bar sits on its edge, pushed out by its hidden share.
void BarRect(ScreenPlacing placing, ImVec2 display, ImVec2 size, float hiddenShare, ImVec2& min) {
    // With a bar 100 high, a display 800 high and a hidden share of 0.25, Up gives y = -25 and
    // Down gives 800 - 75 = 725. A share of 1 puts the bar just past its edge.
    switch (placing) {
        case ScreenPlacing::Up:
            min = {0.0f, -size.y * hiddenShare};
            break;
        case ScreenPlacing::Down:
            min = {0.0f, display.y - size.y * (1.0f - hiddenShare)};
            break;
        case ScreenPlacing::Left:
            min = {-size.x * hiddenShare, (display.y - size.y) * 0.5f};
            break;
        case ScreenPlacing::Right:
            min = {display.x - size.x * (1.0f - hiddenShare), (display.y - size.y) * 0.5f};
            break;
    }
}

// The arrow shows the way the bar would move next: a hidden bar at the top gets "v", as it would
// come down, and a visible one gets "^".
const char* TabLabel(ScreenPlacing placing, ScreenMode mode) {
    const bool out = mode == ScreenMode::Hided;
    switch (placing) {
        case ScreenPlacing::Up:
            return out ? "DEV v" : "DEV ^";
        case ScreenPlacing::Down:
            return out ? "DEV ^" : "DEV v";
        case ScreenPlacing::Left:
            return out ? "DEV >" : "< DEV";
        case ScreenPlacing::Right:
            return out ? "< DEV" : "DEV >";
    }
    return "DEV";
}

}  // namespace

// Both are defined here because the header only forward-declares the helper types, and destroying
// a unique_ptr needs the complete type.
WindowDrawer::WindowDrawer() = default;
WindowDrawer::~WindowDrawer() = default;

void WindowDrawer::Bind(Window& window) {
    // Runs on each Draw, so the helpers must survive while the window stays the same; rebuilding
    // them would lose a tab press that is still being held.
    if (_window == &window) return;
    _window = &window;
    _modeButton = std::make_unique<SwitchScreenModeButton>(window);
    _dragHandler = std::make_unique<DragHandler>(window);
    // A gesture begun on the previous window must not carry on in the new one.
    _pressOnStrip = _swiping = false;
}

void WindowDrawer::Draw(Platform::Engine& engine, DebugTool& tool, const LogBuffer& log, double realTime) {
    Window& window = tool.GetWindow();
    Bind(window);
    // The ids are valid for this frame's widgets only; DrawStrip collects them again.
    _sliderIds.clear();
    if (window.GetMainView().IsActive()) DrawBar(window, realTime);
    if (window.GetFullView().IsActive()) DrawFull(engine, tool, log);
}

void WindowDrawer::DrawBar(Window& window, double now) {
    MainView& bar = window.GetMainView();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool horizontal = bar.Orientation() == OrientationMode::Hor;
    // Two cells and the gap between them: with a spacing of 8 this is 2 * 40 + 8 = 88. Both
    // orientations use it, so a vertical bar is as high as a horizontal one and differs in width.
    const float stripExtent = 2.0f * CELL_HEIGHT + style.ItemSpacing.y;
    const ImVec2 size = horizontal ? ImVec2(display.x, stripExtent + 2.0f * style.WindowPadding.y)
                                   : ImVec2(VERTICAL_WIDTH, stripExtent + 2.0f * style.WindowPadding.y);
    bar.SetSize({size.x, size.y});
    ImVec2 min;
    BarRect(window.CurrentScreenPlacing(), display, size, bar.HiddenShare(), min);
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize(size);
    if (ImGui::Begin("##main_bar", nullptr, PANEL_FLAGS)) DrawStrip(bar, ImGui::GetContentRegionAvail(), now);
    // ImGui wants End after each Begin, even one that returned false, so this stays outside the
    // if. The tab is a window of its own and comes after it.
    ImGui::End();
    DrawTab(window, min, ImVec2(min.x + size.x, min.y + size.y), now);
}

void WindowDrawer::DrawStrip(MainView& bar, ImVec2 size, double now) {
    const bool horizontal = bar.Orientation() == OrientationMode::Hor;
    const ImGuiStyle& style = ImGui::GetStyle();
    const std::vector<Widget*>& widgets = bar.Content();
    if (widgets.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, OverlayColors::DIM_TEXT);
        ImGui::TextWrapped("Nothing pinned. Hold the tab for the full view and pin widgets there.");
        ImGui::PopStyleColor();
        return;
    }
    // Scrolling happens in this child window, so the scroll calls below and those in HandleSwipe
    // must run before EndChild, or they would act on the bar's window instead.
    ImGui::BeginChild("##strip", size, false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const ImVec2 stripMin = ImGui::GetWindowPos();
    const ImVec2 stripMax(stripMin.x + size.x, stripMin.y + size.y);
    // Exactly two columns (or rows) in view, so each snap point shows whole widgets.
    const ImVec2 cell =
        horizontal ? ImVec2((size.x - style.ItemSpacing.x) * 0.5f, CELL_HEIGHT) : ImVec2(size.x, CELL_HEIGHT);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        // A horizontal bar fills column by column: widget 3 lands in column 1, row 1, and widget 4
        // starts column 2.
        const float column = horizontal ? static_cast<float>(i / 2) : 0.0f;
        const float row = horizontal ? static_cast<float>(i % 2) : static_cast<float>(i);
        ImGui::SetCursorPos(
            ImVec2(column * (cell.x + style.ItemSpacing.x), row * (cell.y + style.ItemSpacing.y)));
        DrawWidget(*widgets[i], cell, &_sliderIds);
    }
    // Comes after the widgets, when the slider ids are known and a pressed widget has become
    // ImGui's active item.
    HandleSwipe(bar, stripMin, stripMax, now);
    // The wheel moves a whole column (or row) and lands on a snap point.
    if (const float wheel = ImGui::GetIO().MouseWheel; wheel != 0.0f && ImGui::IsWindowHovered()) {
        if (horizontal)
            ImGui::SetScrollX(ImGui::GetScrollX() - wheel * (cell.x + style.ItemSpacing.x));
        else
            ImGui::SetScrollY(ImGui::GetScrollY() - wheel * (cell.y + style.ItemSpacing.y));
        // The wheel has no release event, so the first later frame without wheel movement over the
        // strip counts as the end of the drag and starts the snapping once.
        _wheeled = true;
    } else if (_wheeled) {
        _wheeled = false;
        bar.Snapping().OnDragEnd(now, bar.WidgetsLen());
    }
    // The snapping owns the scroll while it slides; otherwise it follows the user's.
    ScrollRectSnapping& snapping = bar.Snapping();
    const float range = horizontal ? ImGui::GetScrollMaxX() : ImGui::GetScrollMaxY();
    // Positions run from 0 to 1. On a vertical bar they are flipped, with 1 at the top: a scroll
    // of 50 in a range of 200 is stored as 0.75, and (1 - 0.75) * 200 gives 50 again.
    if (snapping.IsMoving()) {
        const float p = snapping.Position();
        if (horizontal)
            ImGui::SetScrollX(p * range);
        else
            ImGui::SetScrollY((1.0f - p) * range);
    } else if (range > 0.0f) {
        snapping.SetPosition(horizontal ? ImGui::GetScrollX() / range : 1.0f - ImGui::GetScrollY() / range);
    }
    ImGui::EndChild();
}

// A finger that goes down on the strip and moves drags it along (and, across
// the bar, flips it in or out); a slider being dragged keeps the finger.
void WindowDrawer::HandleSwipe(MainView& bar, ImVec2 stripMin, ImVec2 stripMax, double now) {
    const ImGuiIO& io = ImGui::GetIO();
    // Only the place where the press began counts, so a finger that started elsewhere and slid
    // onto the strip never moves it.
    if (ImGui::IsMouseClicked(0)) _pressOnStrip = Inside(io.MouseClickedPos[0], stripMin, stripMax);
    const ImGuiID active = ImGui::GetActiveID();
    const bool onSlider = std::find(_sliderIds.begin(), _sliderIds.end(), active) != _sliderIds.end();
    // IsMouseDragging turns true only once the pointer has moved past ImGui's drag threshold, so a
    // slightly shaky tap still presses a button.
    if (_pressOnStrip && io.MouseDown[0] && !onSlider && ImGui::IsMouseDragging(0)) {
        if (!_swiping && active) ImGui::ClearActiveID();  // a swipe over a button is no press
        _swiping = true;
        const ImVec2 delta = io.MouseDelta;
        if (bar.Orientation() == OrientationMode::Hor)
            ImGui::SetScrollX(ImGui::GetScrollX() - delta.x);
        else
            ImGui::SetScrollY(ImGui::GetScrollY() - delta.y);
        // Gets both axes, unlike the scroll above, so movement across the bar reaches the drag
        // handler too.
        _dragHandler->OnDrag({delta.x, delta.y});
    }
    // A plain tap also passes here and just clears the flags; only a real swipe hands over to the
    // snapping.
    if (!io.MouseDown[0]) {
        if (_swiping) bar.Snapping().OnDragEnd(now, bar.WidgetsLen());
        _swiping = _pressOnStrip = false;
    }
}

void WindowDrawer::DrawTab(Window& window, ImVec2 barMin, ImVec2 barMax, double now) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImVec2 pos;
    // Subtracting the tab's width before halving centres it: a bar from 0 to 400 gives (400 - 84)
    // * 0.5 = 158.
    const float midX = (barMin.x + barMax.x - TAB_WIDTH) * 0.5f;
    const float midY = (barMin.y + barMax.y - TAB_HEIGHT) * 0.5f;
    switch (window.CurrentScreenPlacing()) {
        case ScreenPlacing::Up:
            pos = {midX, barMax.y};
            break;
        case ScreenPlacing::Down:
            pos = {midX, barMin.y - TAB_HEIGHT};
            break;
        case ScreenPlacing::Left:
            pos = {barMax.x, midY};
            break;
        case ScreenPlacing::Right:
            pos = {barMin.x - TAB_WIDTH, midY};
            break;
    }
    // Keeps the tab on screen even when the bar is hidden. The inner max matters on a display
    // smaller than the tab, since std::clamp is undefined when its upper bound is below the lower
    // one.
    pos.x = std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - TAB_WIDTH));
    pos.y = std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - TAB_HEIGHT));
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(ImVec2(TAB_WIDTH, TAB_HEIGHT));
    // These must be pushed before Begin, which reads them; without padding the button fills the
    // whole window. The two style variables and the colour are popped after End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    if (ImGui::Begin("##mode_tab", nullptr, PANEL_FLAGS)) {
        ImGui::PushStyleColor(ImGuiCol_Button, OverlayColors::ACCENT);
        ImGui::Button(TabLabel(window.CurrentScreenPlacing(), window.CurrentScreenMode()),
                      ImVec2(TAB_WIDTH, TAB_HEIGHT));
        ImGui::PopStyleColor();
        // These queries refer to the last item, the button above, so no other item may come
        // between. On the first frame of a press both Press and Hold run; Release follows when the
        // button is let go.
        if (ImGui::IsItemActivated()) _modeButton->Press(now);
        if (ImGui::IsItemActive()) _modeButton->Hold(now);
        if (ImGui::IsItemDeactivated()) _modeButton->Release();
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

void WindowDrawer::DrawFull(Platform::Engine& engine, DebugTool& tool, const LogBuffer& log) {
    Window& window = tool.GetWindow();
    FullView& view = window.GetFullView();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // ImGui takes a window size of 0 as a request to fit the content, so the floor keeps a closing
    // view tiny. At scale 0.5 a 1000 by 600 display gives a centred 500 by 300 window at half
    // opacity.
    const float scale = std::max(view.Scale(), 0.01f);
    const ImVec2 size(display.x * scale, display.y * scale);
    ImGui::SetNextWindowPos(ImVec2((display.x - size.x) * 0.5f, (display.y - size.y) * 0.5f));
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, scale);
    if (ImGui::Begin("##full_view", nullptr, PANEL_FLAGS)) {
        ImGui::TextUnformatted("Developer");
        ImGui::SameLine(ImGui::GetContentRegionMax().x - 80.0f);
        if (ImGui::Button("Close", ImVec2(80.0f, 0.0f))) window.CloseFullScreen();
        for (const std::string& panel : view.Panels()) {
            // Read once before the button, because SwitchPanel may change the current panel and
            // the colour push and pop must still match.
            const bool open = panel == view.CurrentPanel();
            ImGui::BeginDisabled(open);
            if (open) ImGui::PushStyleColor(ImGuiCol_Button, OverlayColors::ACCENT);
            if (ImGui::Button(panel.c_str())) view.SwitchPanel(panel);
            if (open) ImGui::PopStyleColor();
            ImGui::EndDisabled();
            ImGui::SameLine();
        }
        // Ends the row that the last SameLine in the loop left open.
        ImGui::NewLine();
        ImGui::Separator();
        ImGui::BeginChild("##panel");
        if (view.CurrentPanel() == Window::WIDGETS_PANEL) DrawWidgetsPanel(view);
        if (view.CurrentPanel() == Window::SETTINGS_PANEL)
            DrawSettingsPanel(engine, window, tool.GetComponent<MonitorBridge>());
        if (view.CurrentPanel() == Window::LOG_PANEL) DrawLogPanel(log);
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

void WindowDrawer::DrawWidgetsPanel(FullView& view) {
    ImGui::PushStyleColor(ImGuiCol_Text, OverlayColors::DIM_TEXT);
    ImGui::TextWrapped("Ticked widgets are pinned to the main bar.");
    ImGui::PopStyleColor();
    const float height = ImGui::GetFrameHeight() * 1.3f;
    for (const auto& wrapper : view.Wrappers()) {
        // Each checkbox has the same label, so the wrapper's address keeps their ids apart.
        ImGui::PushID(wrapper.get());
        bool pinned = wrapper->IsOnMain();
        // Centres the checkbox in the taller row: a frame height of 20 makes the row 26 high and
        // moves the box down by 3. SameLine keeps that shift, so it is taken back before the
        // widget is drawn.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (height - ImGui::GetFrameHeight()) * 0.5f);
        if (ImGui::Checkbox("##pin", &pinned)) wrapper->OnToggleClick(pinned);
        ImGui::SameLine();
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - (height - ImGui::GetFrameHeight()) * 0.5f);
        DrawWidget(wrapper->GetWidget(), ImVec2(ImGui::GetContentRegionAvail().x, height));
        ImGui::PopID();
    }
}

void WindowDrawer::DrawSettingsPanel(Platform::Engine& engine, Window& window, MonitorBridge* bridge) {
    ImGui::TextUnformatted("Main bar edge");
    for (ScreenPlacing placing :
         {ScreenPlacing::Up, ScreenPlacing::Down, ScreenPlacing::Left, ScreenPlacing::Right}) {
        if (ImGui::RadioButton(Window::ToString(placing), window.CurrentScreenPlacing() == placing))
            window.SwitchPlacing(placing);
        ImGui::SameLine();
    }
    ImGui::NewLine();
    if (ImGui::Button("Restore view")) window.RestoreView();
    ImGui::Spacing();
    ImGui::Separator();
    if (bridge && bridge->IsIconShown()) DrawMonitorSettings(*bridge);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(150, 48, 48, 255));
    // The popup name must match the one given to BeginPopupModal, at the same id level, or the
    // dialog won't open. This button only asks; the wipe runs from the dialog.
    if (ImGui::Button("Wipe all data and quit")) ImGui::OpenPopup("Wipe all data?");
    ImGui::PopStyleColor();
    if (ImGui::BeginPopupModal("Wipe all data?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Every saved value goes (a copy of the file is kept)\nand the game closes.");
        if (ImGui::Button("Wipe and quit")) {
            WipeAllDataAndQuit::Execute(engine);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
        // Unlike End and EndChild, EndPopup may be called only when its Begin returned true.
        ImGui::EndPopup();
    }
}

void WindowDrawer::DrawMonitorSettings(MonitorBridge& bridge) {
    using namespace Platform;
    PerformanceMonitor* monitor = bridge.Monitor();
    ImGui::TextUnformatted("Performance monitor");
    if (!monitor || !bridge.IsEnabled()) {
        ImGui::TextDisabled("starting...");
        return;
    }
    bool shown = monitor->IsShown();
    if (ImGui::Checkbox("Shown", &shown)) bridge.SetShown(shown);
    ImGui::SameLine();
    bool background = monitor->IsBackgroundOn();
    if (ImGui::Checkbox("Background", &background)) bridge.SetBackground(background);
    // Draws one dropdown for an enum handled as an int: name turns an index into text and apply
    // runs when an entry is clicked. The callbacks are used before the call returns, so capturing
    // loop variables by reference is fine.
    const auto combo = [](const char* label, int current, auto name, auto apply) {
        ImGui::SetNextItemWidth(160.0f);
        if (!ImGui::BeginCombo(label, name(current))) return;
        for (int choice = 0; choice < MONITOR_CHOICE_COUNT; ++choice)
            if (ImGui::Selectable(name(choice), choice == current)) apply(choice);
        ImGui::EndCombo();
    };
    for (int m = 0; m < MONITOR_MODULE_COUNT; ++m) {
        const auto module = static_cast<MonitorModule>(m);
        combo(
            ToString(module), static_cast<int>(monitor->State(module)),
            [](int c) { return ToString(static_cast<MonitorModuleState>(c)); },
            [&](int c) { bridge.SetModuleState(module, static_cast<MonitorModuleState>(c)); });
    }
    const auto positionName = [](int c) { return ToString(static_cast<MonitorPosition>(c)); };
    // One choice is set for the graphs without naming a module, and the Fps module's position
    // stands for it in the dropdown.
    combo("Graphs at", static_cast<int>(monitor->Position(MonitorModule::Fps)), positionName,
          [&](int c) { bridge.SetModulePosition(static_cast<MonitorPosition>(c)); });
    combo("Advanced at", static_cast<int>(monitor->Position(MonitorModule::Advanced)), positionName,
          [&](int c) { bridge.SetAdvancedPosition(static_cast<MonitorPosition>(c)); });
}

void WindowDrawer::DrawLogPanel(const LogBuffer& log) {
    for (const Platform::LogLine& line : log.Lines()) {
        const ImU32 color = line.level == Platform::LogLevel::Error     ? IM_COL32(240, 96, 96, 255)
                            : line.level == Platform::LogLevel::Warning ? OverlayColors::WARNING
                                                                        : OverlayColors::DIM_TEXT;
        ImGui::PushStyleColor(ImGuiCol_Text, color);
        // The text goes through "%s" so that percent signs in a log line aren't read as format
        // codes.
        ImGui::TextWrapped("%s", line.text.c_str());
        ImGui::PopStyleColor();
    }
    // Jumps to the bottom only when the total has changed, so the user can scroll back through
    // older lines in between.
    if (log.Total() != _logSeen) {
        _logSeen = log.Total();
        ImGui::SetScrollHereY(1.0f);
    }
}

}  // namespace Tessel::DebugTool
