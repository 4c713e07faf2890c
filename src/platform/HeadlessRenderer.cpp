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

HeadlessRenderer::~HeadlessRenderer() = default;

// Recording is all a headless frame costs; rasterising waits for a capture.
void HeadlessRenderer::Render(const std::vector<DrawCommand>&) { ++_framesRendered; }

SurfacePtr HeadlessRenderer::Capture(std::string& error) {
    const glm::ivec2 size = ViewportSize();
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = std::string("cannot make a ") + std::to_string(size.x) + "x" + std::to_string(size.y) +
                " surface: " + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface.get());
    if (!software) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    {
        // Textures belong to one SDL renderer, so the rasteriser lives as long as it.
        SdlRenderer rasteriser(software, _artRoot);
        rasteriser.SetCamera(GetCamera());
        rasteriser.SetClearColor(ClearColor());
        rasteriser.Rasterise(DrawList());
    }
    SDL_RenderPresent(software);
    SDL_DestroyRenderer(software);
    return surface;
}

bool HeadlessRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    SurfacePtr surface = Capture(error);
    if (!surface) {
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
