#pragma once
// Draws Dear ImGui's draw lists through our renderer: each frame's draw data
// becomes one screen-space mesh, with a batch per ImGui draw command (its clip
// rectangle and texture), which the SDL backend hands to SDL_RenderGeometry and
// the headless one records for screenshots. ImGui works in window points; the
// mesh is in drawable pixels (points times the framebuffer scale).
#include <memory>

struct ImDrawData;

namespace Platform {
class Renderer;
struct Image;
struct Mesh;
}  // namespace Platform

namespace Tessel::DebugTool {

class ImGuiRenderBridge {
public:
    // The current context's font atlas as an image; its texture id points at it.
    void CreateFontTexture();
    const Platform::Image* FontTexture() const { return _font.get(); }

    // Null when there is nothing to draw.
    std::shared_ptr<Platform::Mesh> Convert(const ImDrawData& data) const;
    void Draw(Platform::Renderer& renderer, const ImDrawData& data, int layer) const;

private:
    std::shared_ptr<const Platform::Image> _font;
};

}  // namespace Tessel::DebugTool
