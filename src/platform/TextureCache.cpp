/*
 * Loads sprite art on first request and keeps it by key: the plain name for the full raster,
 * "name@height" for smaller ones made for batches. A miss goes through Load, which reads the file
 * with LoadSurface, makes the texture, measures its cover and stores the entry even when loading
 * failed. Entries do not move as the map grows, so returned pointers hold until Clear. The
 * renderer must outlive the cache, since Clear destroys textures that belong to it.
 */
#include "platform/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "platform/Log.h"

namespace Platform {

namespace {
// Compares whole path components, so "a/../b" is refused while "a..b" passes.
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

// Every SpriteTexture pointer and SDL_Texture handed out earlier dangles after this.
void TextureCache::Clear() {
    for (auto& [name, sprite] : _textures) {
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
        if (sprite.bordered) SDL_DestroyTexture(sprite.bordered);
    }
    _textures.clear();
}

// Sprite returns an entry even for a failed load, so there is no null pointer to follow here.
SDL_Texture* TextureCache::Get(const std::string& name) { return Sprite(name)->texture; }

const SpriteTexture* TextureCache::Sprite(const std::string& name) {
    if (auto found = _textures.find(name); found != _textures.end()) return &found->second;
    return Load(name, name, SVG_PIXEL_HEIGHT, false);
}

// For a drawn height of 40 the target is 80, so 32 doubles to 128 and the key ends in "@128". From
// just above 64 the height reaches 256 and the plain entry is shared, which has no bordered
// texture.
const SpriteTexture* TextureCache::SpriteForHeight(const std::string& name, float drawnHeight) {
    int height = MIN_PIXEL_HEIGHT;
    while (height < SVG_PIXEL_HEIGHT && static_cast<float>(height) < 2.0f * drawnHeight) height *= 2;
    if (height >= SVG_PIXEL_HEIGHT) return Sprite(name);
    const std::string key = name + '@' + std::to_string(height);
    if (auto found = _textures.find(key); found != _textures.end()) return &found->second;
    return Load(name, key, height, true);
}

const SpriteTexture* TextureCache::Load(const std::string& name, const std::string& key, int svgPixelHeight,
                                        bool forBatches) {
    std::string error;
    SpriteTexture sprite;
    if (SDL_Surface* surface = LoadSurface(_artRoot, name, svgPixelHeight, error)) {
        sprite.texture = MakeTexture(surface);
        sprite.width = surface->w;
        sprite.height = surface->h;
        sprite.cover = SpriteCover::Of(surface);
        if (forBatches) AddBorderedTexture(surface, sprite);
        SDL_FreeSurface(surface);
        if (!sprite.texture) error = "sprite \"" + name + "\": cannot make a texture: " + SDL_GetError();
    }
    if (!sprite.texture) Log::Error("TextureCache", error);
    // Both callers have looked the key up first, so emplace inserts. Storing a failure too is what
    // keeps it from being loaded and logged again.
    return &_textures.emplace(key, sprite).first->second;
}

SDL_Texture* TextureCache::MakeTexture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Art is drawn far below its raster size; filtering keeps edges smooth.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// A triangle that fills much more than the drawn rectangle costs more in fill
// than it saves in setup; such art is batched as rectangles.
constexpr float TRIANGLE_OVER_RECTANGLE_AREA = 1.2f;

// Leaves `bordered` null when there is no triangle, when it is too large or when a step fails. A
// drawn area of 20 by 20 allows a triangle of up to 480 square texels.
void TextureCache::AddBorderedTexture(SDL_Surface* surface, SpriteTexture& sprite) {
    const SpriteCover& cover = sprite.cover;
    if (!cover.triangle ||
        TriangleArea(*cover.triangle) >
            TRIANGLE_OVER_RECTANGLE_AREA * static_cast<float>(cover.drawn.w * cover.drawn.h))
        return;
    // Starts from the image's own bounds, so the whole art fits even where the triangle stays
    // inside them.
    glm::vec2 low(0.0f), high(static_cast<float>(surface->w), static_cast<float>(surface->h));
    for (const glm::vec2 corner : *cover.triangle) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    // `low` is at most 0, so the origin is never negative. A triangle from -10.3 to 70.5 in x
    // gives origin 11 and width 11 + 71 = 82.
    const glm::ivec2 origin(static_cast<int>(std::ceil(-low.x)), static_cast<int>(std::ceil(-low.y)));
    const glm::ivec2 size(origin.x + static_cast<int>(std::ceil(high.x)),
                          origin.y + static_cast<int>(std::ceil(high.y)));
    SDL_Surface* bordered = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!bordered) return;  // the sprite is batched as rectangles
    SDL_FillRect(bordered, nullptr, SDL_MapRGBA(bordered->format, 0, 0, 0, 0));
    // Copies colour and alpha unchanged. Blending onto the transparent border surface would
    // multiply the colour by alpha and darken soft edges.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_Rect at{origin.x, origin.y, surface->w, surface->h};
    if (SDL_BlitSurface(surface, nullptr, bordered, &at) == 0) {
        sprite.bordered = MakeTexture(bordered);
        if (sprite.bordered) {
            sprite.borderedOrigin = origin;
            sprite.borderedSize = size;
        }
    }
    SDL_FreeSurface(bordered);
}

// The SVG wins when both files exist, and one that cannot be read is an error; the PNG is not
// tried in its place. `svgPixelHeight` has no effect on a PNG.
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
    // With art root "content/art", "skins/a.png" becomes "content/skins/a". The given extension is
    // dropped, so even this name finds a.svg first.
    const std::filesystem::path base = isReference ? artRoot.parent_path() / std::filesystem::path(name).replace_extension() : artRoot / name;
    // Appended rather than replaced, so a name such as "a.b" keeps its ".b".
    const std::filesystem::path svg = base.string() + ".svg";
    const std::filesystem::path png = base.string() + ".png";
    // Selects the exists() overload that does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code ignored;
    if (std::filesystem::exists(svg, ignored)) {
        SDL_RWops* file = SDL_RWFromFile(svg.string().c_str(), "rb");
        // A width of 0 lets SDL_image derive it from the SVG's proportions. The call leaves the
        // stream open, so it is closed here.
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
