/*
 * Stands in for a window's renderer by counting frames and drawing only when a picture or a text
 * size is wanted. EnsureTarget then builds a memory surface, a software renderer on it and an
 * SdlRenderer that draws through both. Capture passes the current camera, settings and draw list
 * to that rasteriser and returns a copy of the surface. SaveScreenshot writes such a copy as a
 * PNG.
 */
#include "platform/HeadlessRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/AssetCatalogue.h"
#include "platform/Camera.h"
#include "platform/SdlRenderer.h"

namespace Platform {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

HeadlessRenderer::HeadlessRenderer(glm::ivec2 viewportSize)
    : HeadlessRenderer(viewportSize, AssetCatalogue::ContentRoot() / "art") {}

HeadlessRenderer::HeadlessRenderer(glm::ivec2 viewportSize, std::filesystem::path artRoot)
    : _artRoot(std::move(artRoot)) {
    SetViewportSize(viewportSize);
}

HeadlessRenderer::~HeadlessRenderer() { ReleaseTarget(); }

// Goes from user to used: the software renderer draws into the surface without owning it, so the
// surface is freed last.
void HeadlessRenderer::ReleaseTarget() {
    _rasteriser.reset();  // its textures belong to the software renderer
    if (_software) SDL_DestroyRenderer(_software);
    _software = nullptr;
    _target.reset();
}

// Recording is all a headless frame costs; rasterising waits for a capture.
void HeadlessRenderer::Render(const std::vector<DrawCommand>&) { ++_framesRendered; }

bool HeadlessRenderer::EnsureTarget(std::string& error) {
    const glm::ivec2 size = ViewportSize();
    // The three objects are kept between calls and rebuilt only when the viewport size has
    // changed.
    if (_target && _target->w == size.x && _target->h == size.y) return true;
    ReleaseTarget();
    _target.reset(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!_target) {
        error = "cannot make a " + std::to_string(size.x) + "x" + std::to_string(size.y) + " surface: " + SDL_GetError();
        return false;
    }
    _software = SDL_CreateSoftwareRenderer(_target.get());
    if (!_software) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        // Without this the size test above would succeed on the next call, and callers would use a
        // rasteriser that was not made.
        _target.reset();
        return false;
    }
    _rasteriser = std::make_unique<SdlRenderer>(_software, _artRoot);
    return true;
}

glm::vec2 HeadlessRenderer::MeasureText(const std::string& richText, float height, bool bold) {
    std::string ignored;
    // If no target can be made, the base class measures instead, so the caller still gets a size
    // and the error is dropped.
    if (!EnsureTarget(ignored)) return Renderer::MeasureText(richText, height, bold);
    return _rasteriser->MeasureText(richText, height, bold);
}

SurfacePtr HeadlessRenderer::Capture(std::string& error) {
    if (!EnsureTarget(error)) return nullptr;
    // The rasteriser is a separate renderer with its own state, so the view settings are handed
    // over before each drawing.
    _rasteriser->SetCamera(GetCamera());
    _rasteriser->SetClearColor(ClearColor());
    _rasteriser->SetStaticLayersBelow(StaticLayersBelow());
    _rasteriser->Rasterise(DrawList(), SpriteInstances());
    // SDL may batch draw calls; presenting carries them out, so the surface holds the full frame
    // before it is copied.
    SDL_RenderPresent(_software);
    // The caller owns the copy, which stays unchanged when a later capture draws over the target
    // or a resize frees it.
    SurfacePtr copy(SDL_DuplicateSurface(_target.get()));
    if (!copy) error = std::string("cannot copy the frame: ") + SDL_GetError();
    return copy;
}

bool HeadlessRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    SurfacePtr surface = Capture(error);
    if (!surface) {
        // Capture's message does not know the file, so the path is put in front here.
        error = file.string() + ": " + error;
        return false;
    }
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        error = file.string() + ": cannot write the PNG: " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace Platform
