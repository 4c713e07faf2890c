#include "platform/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/Log.h"

namespace Platform {

namespace {
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path artRoot)
    : _renderer(renderer), _artRoot(std::move(artRoot)) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [name, texture] : _textures)
        if (texture) SDL_DestroyTexture(texture);
    _textures.clear();
}

SDL_Texture* TextureCache::Get(const std::string& name) {
    if (auto found = _textures.find(name); found != _textures.end()) return found->second;
    return Load(name, name, SVG_PIXEL_HEIGHT);
}

SDL_Texture* TextureCache::GetForHeight(const std::string& name, float drawnHeight) {
    int height = MIN_PIXEL_HEIGHT;
    while (height < SVG_PIXEL_HEIGHT && static_cast<float>(height) < 2.0f * drawnHeight) height *= 2;
    if (height >= SVG_PIXEL_HEIGHT) return Get(name);
    const std::string key = name + '@' + std::to_string(height);
    if (auto found = _textures.find(key); found != _textures.end()) return found->second;
    return Load(name, key, height);
}

SDL_Texture* TextureCache::Load(const std::string& name, const std::string& key, int svgPixelHeight) {
    std::string error;
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = LoadSurface(_artRoot, name, svgPixelHeight, error)) {
        texture = SDL_CreateTextureFromSurface(_renderer, surface);
        SDL_FreeSurface(surface);
        if (!texture) error = "sprite \"" + name + "\": cannot make a texture: " + SDL_GetError();
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Art is drawn far below its raster size; filtering keeps edges smooth.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        Log::Error("TextureCache", error);
    }
    _textures.emplace(key, texture);
    return texture;
}

SDL_Surface* TextureCache::LoadSurface(const std::filesystem::path& artRoot, const std::string& name,
                                       int svgPixelHeight, std::string& error) {
    if (!IsSafeName(name)) {
        error = "sprite name \"" + name + "\" is not a path inside " + artRoot.string();
        return nullptr;
    }
    // A name with its extension is a content reference (skins name their sprites
    // that way), found from the content root above the art folder.
    const std::filesystem::path given(name);
    const bool isReference = given.extension() == ".svg" || given.extension() == ".png";
    const std::filesystem::path base = isReference ? artRoot.parent_path() / std::filesystem::path(name).replace_extension() : artRoot / name;
    const std::filesystem::path svg = base.string() + ".svg";
    const std::filesystem::path png = base.string() + ".png";
    std::error_code ignored;
    if (std::filesystem::exists(svg, ignored)) {
        SDL_RWops* file = SDL_RWFromFile(svg.string().c_str(), "rb");
        SDL_Surface* surface = file ? IMG_LoadSizedSVG_RW(file, 0, svgPixelHeight) : nullptr;
        if (file) SDL_RWclose(file);
        if (!surface || surface->w <= 0 || surface->h <= 0) {
            if (surface) SDL_FreeSurface(surface);
            error = svg.string() + ": cannot read the SVG: " + IMG_GetError();
            return nullptr;
        }
        return surface;
    }
    if (std::filesystem::exists(png, ignored)) {
        SDL_Surface* surface = IMG_Load(png.string().c_str());
        if (!surface) error = png.string() + ": cannot read the PNG: " + IMG_GetError();
        return surface;
    }
    error = "sprite \"" + name + "\": neither " + svg.string() + " nor " + png.string() + " exists";
    return nullptr;
}

}  // namespace Platform
