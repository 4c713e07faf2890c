/*
 * Owns the overlay's ImGui context and drives it from a single hook on the engine's input phase.
 * While open, OnInput makes sure there is a debug tool, updates the bot and battle windows' state
 * and runs one frame. RunFrame feeds the input, draws the windows and stores their rectangles,
 * which the touch service consults through Captures, so a finger is tested against the windows of
 * the last frame drawn. Closing clears those rectangles and lets go of the bots and the game
 * clock.
 */
#include "debug_overlay/imgui/DebugOverlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>

#include "debug_overlay/CommonBinder.h"
#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DebugToolRig.h"
#include "debug_overlay/FullView.h"
#include "debug_overlay/Window.h"
#include "debug_overlay/imgui/OverlayInput.h"
#include "debug_overlay/imgui/WidgetDrawing.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/GameWindow.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"
#include "platform/PerformanceMonitor.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SdlRenderer.h"
#include "platform/Touch.h"

namespace Tessel::DebugTool {

namespace {
constexpr const char* COMPONENT = "DebugOverlay";

// Keeps the overlay's context current for one call; the game may hold no other.
class ContextScope {
public:
    // Whatever was current is remembered, null included, so scopes that nest unwind in the right
    // order.
    explicit ContextScope(ImGuiContext* context) : _previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(_previous); }

private:
    ImGuiContext* _previous;
};

// Needs the overlay's context to be current. The file is tested first because ImGui asserts on a
// font file it cannot open, and the error_code overload keeps a filesystem error from throwing, so
// that case ends in the fallback font too.
void LoadFont() {
    ImGuiIO& io = ImGui::GetIO();
    const char* path = Platform::SdlRenderer::DEFAULT_FONT;
    std::error_code error;
    if (std::filesystem::exists(path, error) && io.Fonts->AddFontFromFileTTF(path, DebugOverlay::FONT_SIZE))
        return;
    Platform::Log::Warning(COMPONENT, std::string("cannot open the font ") + path +
                                          " (install fonts-dejavu-core); using ImGui's own");
    io.Fonts->AddFontDefault();
}
}  // namespace

DebugOverlay::DebugOverlay(Platform::Engine& engine)
    : _engine(engine), _bots(engine), _battle(engine), _monitor(engine) {
    // The services the input phase reads come first, so their frame hooks run before ours.
    Platform::Touch& touch = engine.Service<Platform::Touch>();
    engine.Service<Platform::Keyboard>();
    engine.Service<Platform::PerformanceMonitor>();
    _context = ImGui::CreateContext();
    // CreateContext leaves an already current context in place, so the settings below would land
    // in the game's context without this scope.
    ContextScope scope(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window places are not written anywhere
    io.LogFilename = nullptr;
    io.BackendRendererName = "tessel_renderer";
    // Lets ImGui give each command its own VtxOffset, so one list can pass 65536 vertices with
    // 16-bit indices. ImGuiRenderBridge::Convert adds that offset back.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.ConfigWindowsMoveFromTitleBarOnly = true;  // dragging inside a window scrolls or slides
    ApplyOverlayStyle(1.0f);
    // The font goes in before the atlas is turned into a texture, or the texture would not hold
    // it.
    LoadFont();
    _bridge.CreateFontTexture();
    // Starts without a window, so a headless run that never calls AttachWindow still has an input
    // for RunFrame.
    _input = std::make_unique<OverlayInput>(nullptr);
    // The touch service keeps a callback that holds `this`, which is why the destructor sets the
    // test back to null.
    touch.SetCaptureTest([this](glm::vec2 point) { return Captures(point); });
    _inputHook.Reset(engine.Phase(Platform::FramePhase::Input), [this] { OnInput(); });
}

DebugOverlay::~DebugOverlay() {
    _bots.Update(false);  // leaves no bot in debug mode
    // The touch service may not be there any more, so this lookup is allowed to find nothing.
    if (auto* touch = _engine.FindService<Platform::Touch>()) touch->SetCaptureTest(nullptr);
    {
        // The input shuts its SDL backend down through the current context, so it must go inside
        // this scope and before DestroyContext.
        ContextScope scope(_context);
        _input.reset();
    }
    ImGui::DestroyContext(_context);
}

void DebugOverlay::AttachWindow(Platform::GameWindow* window) {
    ContextScope scope(_context);
    _input = std::make_unique<OverlayInput>(window ? window->Window() : nullptr);
    _windowEvents.Release();
    _quit.Release();
    if (!window) return;
    _windowEvents.Reset(window->RawEvent(), [this](const SDL_Event& event) {
        // Window events arrive outside RunFrame, so the handler has to make the context current
        // itself.
        ContextScope scope(_context);
        _input->HandleEvent(event);
    });
    // The handler keeps the raw window pointer, so the window must stay alive until AttachWindow
    // is called again or the overlay is gone.
    _quit.Reset(_engine.Service<Platform::Application>().QuitRequested(),
                [window] { window->RequestQuit(); });
}

void DebugOverlay::SetOpen(bool open) {
    // Asking for the state already in force does nothing, so the release steps below run only on a
    // real close.
    if (open == _open) return;
    _open = open;
    if (open) return;
    // No frame refreshes the rectangles while closed, so old ones would go on taking fingers meant
    // for the game.
    _captureRects.clear();
    _bots.Update(false);
    // A closed overlay must not leave the game paused or slowed with nothing on screen to undo it.
    _battle.Watch().ReleaseClock();
}

// Also works before there is a tool: SyncToggles then returns at once, and the toggles EnsureTool
// creates later start from IsShown.
void DebugOverlay::ShowWindows(bool bots, bool battle) {
    _bots.SetShown(bots);
    _battle.SetShown(battle);
    SyncToggles();
}

bool DebugOverlay::Captures(glm::vec2 point) const {
    // Left and top edges count as inside, right and bottom do not: {10, 20, 110, 70} holds (10,
    // 20) but not (110, 70).
    for (const glm::vec4& rect : _captureRects)
        if (point.x >= rect.x && point.y >= rect.y && point.x < rect.z && point.y < rect.w) return true;
    return false;
}

void DebugOverlay::OnInput() {
    const auto& fingers = _engine.Service<Platform::Touch>().Fingers();
    // The switch is read while closed too, since it is what opens the overlay. Opening carries on
    // to a first frame in this same call.
    if (_switch.Update(_engine.FindService<Platform::Keyboard>(), fingers)) SetOpen(!_open);
    if (!_open) return;
    EnsureTool();
    if (!_tool) return;
    _bots.Update(true);
    _battle.Update();
    RunFrame();
}

void DebugOverlay::EnsureTool() {
    if (_tool) return;
    // These pointers lead into the view of a tool that is no longer held, so they are dropped
    // before another is looked for.
    _botToggle = _battleToggle = nullptr;
    // An instance that already exists is taken as it is, without adding our toggles. The pointers
    // then stay null unless its view has toggles with the same descriptions.
    if (DebugTool* existing = DebugTool::Instance()) {
        _tool.Reset(existing);
    } else {
        // In the scene in use, so it goes (with every member it bound) when that scene does.
        DebugTool& tool = DebugToolRig::Create(_engine.Scenes().ActiveScene(), [this](CommonBinder& binder) {
            binder.SetToggles({ToggleBinderInfo{{[this](bool shown) { _bots.SetShown(shown); }},
                                                {BOT_WINDOW_TOGGLE, _bots.IsShown()},
                                                true},
                               ToggleBinderInfo{{[this](bool shown) { _battle.SetShown(shown); }},
                                                {BATTLE_WINDOW_TOGGLE, _battle.IsShown()},
                                                true}});
        });
        _tool.Reset(&tool);
    }
    // Toggles are recognised by description alone, so the two label constants must differ from the
    // text of other toggles; with duplicates the last one wins.
    for (const auto& wrapper : _tool->GetFullView().Wrappers()) {
        if (wrapper->GetWidget().Kind() != WidgetKind::Toggle) continue;
        auto* toggle = static_cast<ToggleWidget*>(&wrapper->GetWidget());
        if (toggle->Description() == BOT_WINDOW_TOGGLE) _botToggle = toggle;
        if (toggle->Description() == BATTLE_WINDOW_TOGGLE) _battleToggle = toggle;
    }
}

// A window closed with its own button turns its toggle off too.
void DebugOverlay::SyncToggles() {
    if (!_tool) return;
    // Writing only on a difference keeps SetValue from being called every frame.
    if (_botToggle && _botToggle->Value() != _bots.IsShown()) _botToggle->SetValue(_bots.IsShown());
    if (_battleToggle && _battleToggle->Value() != _battle.IsShown())
        _battleToggle->SetValue(_battle.IsShown());
}

void DebugOverlay::RunFrame() {
    ContextScope scope(_context);
    Platform::Renderer& renderer = _engine.Service<Platform::RendererService>().Get();
    const Platform::Time& time = _engine.GetTime();
    // Unscaled time keeps the overlay responsive while the battle window has the game clock paused
    // or slowed.
    _input->NewFrame(renderer.ViewportSize(), time.UnscaledDeltaTime(),
                     _engine.Service<Platform::Touch>().Fingers());
    ImGui::NewFrame();
    const double now = time.RealtimeSinceStartup();
    _drawer.Draw(_engine, *_tool, _log, now);
    // The full view fills the screen; the floating windows wait behind it.
    if (_tool->GetWindow().CurrentScreenMode() != Window::ScreenMode::Full) {
        _bots.Draw();
        _battle.Draw();
        SyncToggles();
        _monitor.Draw(_engine.Service<Platform::PerformanceMonitor>(), now);
    }
    ImGui::Render();
    // Taken after Render, when this frame's window moves and sizes are settled, so the rectangles
    // match what is drawn.
    CollectCaptureRects(_input->PixelsPerPoint());
    _bridge.Draw(renderer, *ImGui::GetDrawData(), DRAW_LAYER);
}

void DebugOverlay::CollectCaptureRects(float pixelsPerPoint) {
    _captureRects.clear();
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : context.Windows) {
        // Child windows lie within a parent that is counted already, and windows without mouse
        // input, such as the monitor's corner panels, must let fingers through to the game.
        if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_ChildWindow) ||
            (window->Flags & ImGuiWindowFlags_NoMouseInputs))
            continue;
        // Points become pixels here, the unit of the touch positions: at 2 pixels per point, a
        // window at (100, 50) sized 200 by 100 gives {200, 100, 600, 300}.
        _captureRects.emplace_back(window->Pos.x * pixelsPerPoint, window->Pos.y * pixelsPerPoint,
                                   (window->Pos.x + window->Size.x) * pixelsPerPoint,
                                   (window->Pos.y + window->Size.y) * pixelsPerPoint);
    }
}

}  // namespace Tessel::DebugTool
