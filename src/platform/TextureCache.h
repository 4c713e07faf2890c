#pragma once
// Sprite textures by name for one SDL_Renderer: "<name>" is content/art/<name>.svg
// (rasterised at a fixed pixel height so it stays crisp when scaled down) or,
// failing that, <name>.png. A name that cannot be loaded is reported once, naming
// the file and the reason, and then drawn as nothing.
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>

#include "platform/SpriteCover.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Platform {

// A loaded sprite: its texture, its size in texels and what a draw of it must
// cover (SpriteCover). A sprite loaded for batches may also have its art on a
// texture with a transparent border that holds its cover triangle.
struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    SpriteCover cover;
    SDL_Texture* bordered = nullptr;
    glm::ivec2 borderedOrigin{0};  // where the art's top left texel lies on it
    glm::ivec2 borderedSize{0};
};

class TextureCache {
public:
    static constexpr int SVG_PIXEL_HEIGHT = 256;

    TextureCache(SDL_Renderer* renderer, std::filesystem::path artRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the sprite cannot be loaded.
    SDL_Texture* Get(const std::string& name);
    // As Get, with the sprite's size and cover.
    const SpriteTexture* Sprite(const std::string& name);
    // The sprite for drawing at about `drawnHeight` pixels: SVG art rasterised at
    // twice that height (a power of two from MIN_PIXEL_HEIGHT up), so that small
    // copies are filtered from a small texture: cheaper to sample, and it aliases
    // less without mipmaps. It is meant for batches, so it has the bordered texture
    // where its cover triangle fills little more than its drawn rectangle.
    const SpriteTexture* SpriteForHeight(const std::string& name, float drawnHeight);
    static constexpr int MIN_PIXEL_HEIGHT = 32;
    void Clear();

    // Reads one sprite file into a new surface (caller frees it), or returns null
    // with `error` naming the file and the problem. Names may not leave the art folder.
    static SDL_Surface* LoadSurface(const std::filesystem::path& artRoot, const std::string& name,
                                    int svgPixelHeight, std::string& error);

private:
    const SpriteTexture* Load(const std::string& name, const std::string& key, int svgPixelHeight,
                              bool forBatches);
    void AddBorderedTexture(SDL_Surface* surface, SpriteTexture& sprite);
    // A blended, filtered texture of `surface`; null when one cannot be made.
    SDL_Texture* MakeTexture(SDL_Surface* surface);

    SDL_Renderer* _renderer;
    std::filesystem::path _artRoot;
    std::unordered_map<std::string, SpriteTexture> _textures;  // null textures remember failures
};

}  // namespace Platform
