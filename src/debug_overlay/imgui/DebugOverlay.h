#pragma once
// The developer overlay drawn with Dear ImGui over the running game (an engine
// service). Closed it runs no ImGui frame and draws nothing: F1 or the touch
// gesture opens it. Open, it runs one ImGui frame in the engine's input phase
// (right after the fingers are read, so its buttons act before the game's
// update): the debug tool's bar or full view, the bot and battle windows and the
// performance monitor, drawn into the renderer above everything else. Fingers
// that go down on its windows are captured, so the game never sees them.
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "debug_overlay/LogBuffer.h"
#include "debug_overlay/OverlaySwitch.h"
#include "debug_overlay/imgui/BattleWindow.h"
#include "debug_overlay/imgui/BotWindow.h"
#include "debug_overlay/imgui/ImGuiRenderBridge.h"
#include "debug_overlay/imgui/MonitorPanel.h"
#include "debug_overlay/imgui/WindowDrawer.h"
#include "platform/Event.h"
#include "platform/Ref.h"

struct ImGuiContext;
typedef union SDL_Event SDL_Event;

namespace Platform {
class Engine;
class GameWindow;
}  // namespace Platform

namespace Tessel::DebugTool {

class DebugTool;
class OverlayInput;
class ToggleWidget;

class DebugOverlay {
public:
    // Screen-space layer of its mesh: above every game layer.
    static constexpr int DRAW_LAYER = 1 << 24;
    static constexpr float FONT_SIZE = 16.0f;  // points
    static constexpr const char* BOT_WINDOW_TOGGLE = "Bot window";
    static constexpr const char* BATTLE_WINDOW_TOGGLE = "Battle window";

    explicit DebugOverlay(Platform::Engine& engine);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Takes the window's events (keys, wheel, hover) and its quit; null for headless runs.
    void AttachWindow(Platform::GameWindow* window);

    bool IsOpen() const { return _open; }
    void SetOpen(bool open);
    void ShowWindows(bool bots, bool battle);

    // The capture test of the touch service: a point (drawable pixels) on an overlay window.
    bool Captures(glm::vec2 point) const;

private:
    void OnInput();
    void EnsureTool();
    void RunFrame();
    void CollectCaptureRects(float pixelsPerPoint);
    void SyncToggles();

    Platform::Engine& _engine;
    ImGuiContext* _context = nullptr;
    std::unique_ptr<OverlayInput> _input;
    ImGuiRenderBridge _bridge;
    OverlaySwitch _switch;
    WindowDrawer _drawer;
    LogBuffer _log;
    BotWindow _bots;
    BattleWindow _battle;
    MonitorPanel _monitor;
    Platform::Ref<DebugTool> _tool;
    ToggleWidget* _botToggle = nullptr;
    ToggleWidget* _battleToggle = nullptr;
    bool _open = false;
    std::vector<glm::vec4> _captureRects;  // pixels: left, top, right, bottom
    Platform::Subscription _inputHook;
    Platform::Subscription _windowEvents;
    Platform::Subscription _quit;
};

}  // namespace Tessel::DebugTool
