#pragma once
// A renderer without a window: it keeps the frame's draw list for tests and
// tools and, on request, rasterises that list with SDL's software renderer into
// a surface (and a PNG), so screenshots need no display and no GPU.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace Platform {

class SdlRenderer;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class HeadlessRenderer : public Renderer {
public:
    explicit HeadlessRenderer(glm::ivec2 viewportSize = {540, 960});
    HeadlessRenderer(glm::ivec2 viewportSize, std::filesystem::path artRoot);
    ~HeadlessRenderer() override;

    // The last finished frame drawn into a new RGBA32 surface, or null with `error`.
    SurfacePtr Capture(std::string& error);
    // Captures and writes a PNG; false with `error` naming the file and the reason.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    std::int64_t FramesRendered() const { return _framesRendered; }
    // Measured with the fonts a capture draws with.
    glm::vec2 MeasureText(const std::string& richText, float height, bool bold) override;

protected:
    void Render(const std::vector<DrawCommand>& commands) override;

private:
    // The software target is kept between captures so textures and fonts load once;
    // it is made again when the viewport size changes.
    bool EnsureTarget(std::string& error);
    void ReleaseTarget();

    std::filesystem::path _artRoot;
    std::int64_t _framesRendered = 0;
    SurfacePtr _target;
    SDL_Renderer* _software = nullptr;
    std::unique_ptr<SdlRenderer> _rasteriser;
};

}  // namespace Platform
