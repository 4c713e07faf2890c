#pragma once
// The pixels of a PNG as RGB, for screenshot tests that compare sizes and
// colours rather than exact images.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

struct PngPixels {
    int width = 0, height = 0;
    std::vector<SDL_Color> colors;

    explicit PngPixels(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return;
        width = rgba->w;
        height = rgba->h;
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < width; ++x)
                colors.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], 255});
        }
        SDL_FreeSurface(rgba);
    }

    // Pixels within `tolerance` of 0xRRGGBB on every channel.
    int Count(std::uint32_t rgb, int tolerance = 24) const {
        int count = 0;
        for (const SDL_Color& c : colors)
            if (std::abs(c.r - int(rgb >> 16 & 0xff)) <= tolerance &&
                std::abs(c.g - int(rgb >> 8 & 0xff)) <= tolerance &&
                std::abs(c.b - int(rgb & 0xff)) <= tolerance)
                ++count;
        return count;
    }
};
