#pragma once
// What a batch of sprite copies has to cover of each copy: the texels a linear
// filter can colour, that is every texel with any alpha grown by one texel (the
// filter reads half a texel beyond), as a rectangle or as one triangle around
// them. Covering less than the whole quad spares the fill of its transparent
// margin; one triangle instead of a quad's two halves the rasteriser's setup and
// sends half the vertices, at about the fill of the rectangle for round art.
#include <SDL2/SDL_rect.h>

#include <array>
#include <glm/vec2.hpp>
#include <optional>

struct SDL_Surface;

namespace Platform {

using CoverTriangle = std::array<glm::vec2, 3>;

struct SpriteCover {
    // The texels with any alpha, grown by one and kept inside the image; the
    // whole image when it has no alpha channel, empty when nothing is drawn.
    SDL_Rect drawn{0, 0, 0, 0};
    // The smallest equilateral triangle, of four turns, holding every drawn texel
    // grown by one, in texels of the image (it may reach past the image's edges,
    // where a texture with a transparent border holds it). Only for art whose
    // outermost texels are transparent, so that the border samples as the edge did.
    std::optional<CoverTriangle> triangle;

    static SpriteCover Of(SDL_Surface* surface);
};

float TriangleArea(const CoverTriangle& triangle);

}  // namespace Platform
