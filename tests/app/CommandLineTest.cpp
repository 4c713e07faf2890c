// Runs the real program the way a player or a script would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome RunTessel(const std::string& arguments) {
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(TESSEL_TESSEL_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(CommandLine, HelpDescribesTheOptionsAndSucceeds) {
    const Outcome outcome = RunTessel("--help");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("Usage:"), std::string::npos);
    EXPECT_NE(outcome.output.find("--screenshot"), std::string::npos);
}

TEST(CommandLine, MistakesPrintUsageAndExitWithTwo) {
    for (const char* arguments : {"--bogus", "--width", "--width abc", "--frames -3", "--open settings"}) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = RunTessel(arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.output.find("Usage:"), std::string::npos);
    }
}

TEST(CommandLine, ScreenshotWritesAPictureOfTheWindow) {
    const auto file = std::filesystem::temp_directory_path() / "tessel_cli_screenshot.png";
    std::filesystem::remove(file);
    const Outcome outcome = RunTessel("--frames 2 --screenshot " + file.string());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;

    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);
    SDL_FreeSurface(image);
    std::filesystem::remove(file);
}

TEST(CommandLine, UnwritableScreenshotIsAnErrorNotASilentSuccess) {
    const Outcome outcome = RunTessel("--frames 1 --screenshot /nonexistent-folder/shot.png");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.output.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace
