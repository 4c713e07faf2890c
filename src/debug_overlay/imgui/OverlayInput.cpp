/*
 * Fills ImGui's IO for each frame, from the SDL backend or from the plain viewport size, then lays
 * the captured finger over it as the pointer. Events and shutdown reach the backend only if it
 * started, which _backend records.
 */
#include "debug_overlay/imgui/OverlayInput.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>

#include "platform/Touch.h"

namespace Tessel::DebugTool {

OverlayInput::OverlayInput(SDL_Window* window) : _window(window) {
    if (_window) _backend = ImGui_ImplSDL2_InitForSDLRenderer(_window);
}

OverlayInput::~OverlayInput() {
    if (_backend) ImGui_ImplSDL2_Shutdown();
}

void OverlayInput::HandleEvent(const SDL_Event& event) {
    if (_backend) ImGui_ImplSDL2_ProcessEvent(&event);
}

void OverlayInput::NewFrame(glm::ivec2 pixels, float deltaTime,
                            const std::vector<Platform::Finger>& fingers) {
    ImGuiIO& io = ImGui::GetIO();
    if (_backend) {
        ImGui_ImplSDL2_NewFrame();
        // The backend asks GL for the drawable size; the SDL renderer knows it.
        _pixelsPerPoint = io.DisplaySize.x > 0.0f ? static_cast<float>(pixels.x) / io.DisplaySize.x : 1.0f;
    } else {
        _pixelsPerPoint = 1.0f;
        io.DisplaySize = ImVec2(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
        // ImGui reads -FLT_MAX as no mouse, so nothing is hovered unless a captured finger sets a
        // position below.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    io.DisplayFramebufferScale = ImVec2(_pixelsPerPoint, _pixelsPerPoint);
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    io.MouseDown[0] = false;
    for (const Platform::Finger& finger : fingers) {
        if (!finger.IsCaptured) continue;
        io.MousePos =
            ImVec2(finger.ScreenPosition.x / _pixelsPerPoint, finger.ScreenPosition.y / _pixelsPerPoint);
        // A captured finger that is no longer active still gives its position with the button up,
        // so ImGui sees the release where it happened.
        io.MouseDown[0] = finger.IsActive();
        break;
    }
}

}  // namespace Tessel::DebugTool
