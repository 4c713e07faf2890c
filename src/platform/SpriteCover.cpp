/*
 * Scans a surface's alpha once into the left and right edge of each row, then works out the
 * rectangle and the triangle from those rows alone. TriangleAround builds one candidate for each
 * turn and TriangleArea picks the smallest. Where the alpha cannot be read the result stays the
 * whole image, which may cover too much but not too little.
 */
#include "platform/SpriteCover.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace Platform {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// Every texel with any alpha as its left and right edge in each row (rows with
// none are left out): enough to bound the drawn texels in any direction.
struct Row {
    int y;
    int left;
    int right;  // one past the last drawn texel
};

// The triangle whose edges face `turn`, `turn` + 120 and `turn` + 240 degrees and
// touch the rows' texels grown by one texel.
CoverTriangle TriangleAround(const std::vector<Row>& rows, float turnDegrees) {
    // Each edge is the line where normal · point equals `reach`, the furthest any corner lies
    // along that normal. Projections can be negative, so the search starts from the lowest float,
    // not from 0.
    glm::vec2 normals[3];
    float reach[3];
    for (int k = 0; k < 3; ++k) {
        const float angle = (turnDegrees + 120.0f * static_cast<float>(k)) * DEGREES_TO_RADIANS;
        normals[k] = {std::cos(angle), std::sin(angle)};
        reach[k] = -std::numeric_limits<float>::max();
        for (const Row& row : rows)
            for (const glm::vec2 corner : {glm::vec2(row.left, row.y), glm::vec2(row.right, row.y),
                                           glm::vec2(row.left, row.y + 1), glm::vec2(row.right, row.y + 1)})
                reach[k] = std::max(reach[k], normals[k].x * corner.x + normals[k].y * corner.y);
        // A texel's neighbours: a one-texel square around every drawn corner.
        reach[k] += std::abs(normals[k].x) + std::abs(normals[k].y);
    }
    CoverTriangle corners;
    for (int k = 0; k < 3; ++k) {
        const glm::vec2 a = normals[k], b = normals[(k + 1) % 3];
        // Cramer's rule for the point where edges k and k + 1 cross. Their normals are 120 degrees
        // apart, so `det` is about 0.866 and the division is sound.
        const float det = a.x * b.y - a.y * b.x;
        corners[static_cast<std::size_t>(k)] = {(reach[k] * b.y - reach[(k + 1) % 3] * a.y) / det,
                                                (a.x * reach[(k + 1) % 3] - b.x * reach[k]) / det};
    }
    return corners;
}

}  // namespace

float TriangleArea(const CoverTriangle& t) {
    return 0.5f * std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y));
}

SpriteCover SpriteCover::Of(SDL_Surface* surface) {
    SpriteCover cover;
    cover.drawn = {0, 0, surface->w, surface->h};
    if (!surface->format->Amask) return cover;
    // RGBA32 puts alpha in the fourth byte on either byte order, which the scan's 4 * x + 3 relies
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return cover;
    std::vector<Row> rows;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* texels =
            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // An empty row keeps `right` at -1. Drawn texels at 3 and 7 give left 3 and right 8; gaps
        // between them count as drawn.
        Row row{y, rgba->w, -1};
        for (int x = 0; x < rgba->w; ++x)
            if (texels[4 * x + 3] != 0) {
                row.left = std::min(row.left, x);
                row.right = x + 1;
            }
        if (row.right > 0) rows.push_back(row);
    }
    SDL_UnlockSurface(rgba);
    const int width = rgba->w, height = rgba->h;
    SDL_FreeSurface(rgba);
    // Must come before front() and back(), which need at least one row.
    if (rows.empty()) {
        cover.drawn = {0, 0, 0, 0};
        return cover;
    }
    int left = width, right = 0;
    for (const Row& row : rows) {
        left = std::min(left, row.left);
        right = std::max(right, row.right);
    }
    const int top = rows.front().y, bottom = rows.back().y + 1;
    // With width 64, left 5 and right 20 the rectangle starts at 4 and is 21 - 4 = 17 wide; at an
    // image edge it is clamped instead.
    const int grownLeft = std::max(0, left - 1), grownTop = std::max(0, top - 1);
    cover.drawn = {grownLeft, grownTop, std::min(width, right + 1) - grownLeft,
                   std::min(height, bottom + 1) - grownTop};
    const bool clearBorder = left >= 1 && top >= 1 && right <= width - 1 && bottom <= height - 1;
    if (!clearBorder) return cover;
    // A flat edge at the bottom, right, top and left in turn (y grows downwards). On equal areas
    // the earlier turn stays.
    for (const float turn : {90.0f, 0.0f, -90.0f, 180.0f}) {
        const CoverTriangle triangle = TriangleAround(rows, turn);
        if (!cover.triangle || TriangleArea(triangle) < TriangleArea(*cover.triangle))
            cover.triangle = triangle;
    }
    return cover;
}

}  // namespace Platform
