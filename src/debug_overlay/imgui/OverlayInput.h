#pragma once
// Feeds Dear ImGui its input. In the window the package's SDL2 platform backend
// reads keys, text, the wheel and the hovering mouse; the pointer that presses
// comes from our touch and mouse service, because SDL makes no mouse events of
// touches here. Only a finger the overlay captured (it went down on an overlay
// window) presses ImGui's pointer, so a drag that starts in the game never
// clicks the overlay. Headless there is no backend: the display is the
// renderer's viewport and the pointer is the captured finger alone.
#include <glm/vec2.hpp>
#include <vector>

struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace Platform {
struct Finger;
}

namespace Tessel::DebugTool {

class OverlayInput {
public:
    // `window` may be null (headless). Needs a current ImGui context.
    explicit OverlayInput(SDL_Window* window);
    ~OverlayInput();
    OverlayInput(const OverlayInput&) = delete;
    OverlayInput& operator=(const OverlayInput&) = delete;

    void HandleEvent(const SDL_Event& event);
    // Call before ImGui::NewFrame. `pixels` is the drawable size.
    void NewFrame(glm::ivec2 pixels, float deltaTime, const std::vector<Platform::Finger>& fingers);
    // Drawable pixels per ImGui point (above 1 on high-density screens).
    float PixelsPerPoint() const { return _pixelsPerPoint; }

private:
    SDL_Window* _window;
    bool _backend = false;
    float _pixelsPerPoint = 1.0f;
};

}  // namespace Tessel::DebugTool
