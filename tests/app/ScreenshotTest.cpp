/*
 * Plays the game for a fixed number of frames with a fixed seed, saves the last picture as a PNG
 * and judges it by size, by colour counts and by a second run. The folder's name holds the process
 * id, so test processes running side by side do not overwrite each other's shots.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/PngPixels.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("tessel-shots-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::filesystem::path Shoot(const std::string& name, int frames) {
        App::GameOptions options;
        options.frames = frames;
        options.level = 1;
        options.seed = 5;
        options.seeded = true;
        options.screenshot = (_dir / name).string();
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(App::RunGame(options), 0);
        return _dir / name;
    }

    std::filesystem::path _dir;
};

TEST_F(ScreenshotTest, BattleShotShowsTheSidesColoursAndRepeatsExactly) {
    const auto first = Shoot("battle.png", 300);
    const PngPixels image(first);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    std::set<std::uint32_t> distinct;
    // Packs a pixel as 0xRRGGBB without alpha: (0, 114, 178) becomes 0x0072B2.
    for (const SDL_Color& c : image.colors) distinct.insert(c.r << 16 | c.g << 8 | c.b);
    EXPECT_GT(distinct.size(), 50u) << "the image is blank";
    // The player's blue and the first bot's vermillion (shipped palettes: full back
    // plate and body) both show; a body alone covers a few hundred pixels.
    EXPECT_GT(image.Count(0x0072B2) + image.Count(0x005685), 150);
    EXPECT_GT(image.Count(0xD55E00) + image.Count(0xA04600), 150);

    const auto second = Shoot("again.png", 300);
    // Compares the files byte for byte, so one differing pixel fails.
    EXPECT_EQ(ReadAll(first), ReadAll(second)) << "the same flags gave another image";
}

}  // namespace
