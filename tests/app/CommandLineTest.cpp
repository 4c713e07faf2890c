// Runs the real program the way a player or a script would.
#include <gtest/gtest.h>

#include "app/RunTessel.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/AssetCatalogue.h"
#include "platform/Version.h"
#include "progression/TempPrefsDir.h"

namespace {

TEST(CommandLine, HelpDescribesTheOptionsAndSucceeds) {
    const Outcome outcome = RunTessel("--help");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("Usage:"), std::string::npos);
    EXPECT_NE(outcome.output.find("--screenshot"), std::string::npos);
}

TEST(CommandLine, VersionIsTheOneTheBuildWasMadeWith) {
    const Outcome outcome = RunTessel("--version");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, std::string("tessel ") + Platform::APP_VERSION + "\n");
}

// Every mistake is one line that names the option and the reason, and exit 2.
TEST(CommandLine, EveryBadValueIsOneReadableLineAndExitTwo) {
    struct Case {
        const char* arguments;
        // Holds the start of the expected line, not all of it: the rows for --open and the presets
        // stop at a list of names, so a name added to its end breaks nothing.
        const char* line;
    };
    // The reason depends on how far a value gets: abc is no number, 1.5 is a number but not a
    // whole one, -3 is whole but outside the range. Level 21 passes the option's own range of 1 to
    // 100000 and fails only against the 20 levels of the list.
    const Case cases[] = {
        {"--bogus", "tessel: The following argument was not expected: --bogus; see tessel --help"},
        {"--width", "tessel: --width: 1 required INT:270 to 8192 missing"},
        {"--width abc", "tessel: --width: \"abc\" is not a number (270 to 8192); see tessel --help"},
        {"--frames -3", "tessel: --frames: -3 is outside 0 to 10000000"},
        {"--frames 1.5", "tessel: --frames: \"1.5\" is not a whole number (0 to 10000000)"},
        {"--width 99999999999999999999999999999999999999999999999999",
         "tessel: --width: \"9999999999999999999999999999999999999999...\" is outside 270 to 8192"},
        {"--seed -1", "tessel: --seed: \"-1\" is outside 0 to 18446744073709551615"},
        {"--level -2", "tessel: --level: -2 is outside 0 to 100000"},
        {"--screenshot ''", "tessel: --screenshot: must not be empty"},
        {"--open nowhere", "tessel: --open: nowhere not in {pause,advert,rate,"},
        {"simulate --workers 65536", "tessel simulate: --workers: 65536 is outside 0 to 256; see tessel simulate --help"},
        {"simulate --workers 2147483647", "tessel simulate: --workers: 2147483647 is outside 0 to 256"},
        {"simulate --workers abc", "tessel simulate: --workers: \"abc\" is not a number (0 to 256)"},
        {"simulate --dt 1e-7", "tessel simulate: --dt: 1e-07 s is outside 1/1000 to 1/10 s"},
        {"simulate --dt 1e-30", "tessel simulate: --dt: 1e-30 s is outside 1/1000 to 1/10 s"},
        {"simulate --dt 1/0", "tessel simulate: --dt: \"1/0\" is not a step in seconds such as 1/60 or 0.02"},
        {"simulate --level 0", "tessel simulate: --level: 0 is outside 1 to 100000"},
        {"simulate --level 21", "tessel simulate: --level: 21 is outside 1 to 20 (the levels of levels/list.json)"},
        {"simulate --battles 0", "tessel simulate: --battles: 0 is outside 1 to 10000"},
        {"simulate --player robot", "tessel simulate: --player: robot not in {bot,idle,greedy}"},
        {"simulate --player-preset Nobody", "tessel simulate: --player-preset: no preset named \"Nobody\" (one of \""},
        {"simulate --bot-preset Nobody", "tessel simulate: --bot-preset: no preset named \"Nobody\" (one of \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunTessel(c.arguments);
        // Code 2 is kept for arguments that were refused; a run that was accepted and then failed
        // ends with 1, as the tests further down expect.
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.output.find(c.line), 0u) << outcome.output;
        // The prefix check says nothing of what follows, so the line ends are counted: exactly one
        // rules out a usage text or a second message after the error.
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
    }
}

// Checking arguments runs nothing, neither a battle nor a validation.
TEST(CommandLine, CheckingArgumentsRunsNothing) {
    // The arguments go straight to the checker as separate words, with no shell in between, which
    // lets one of them hold a line break. The messages here lack the "tessel:" or "tessel
    // simulate:" prefix that the program's own output carries.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"simulate", "--level", "3", "--battles", "10000"}, 0, ""},
        {{"validate", "/nonexistent"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"--frames", "x"}, 2, "--frames: \"x\" is not a number (0 to 10000000)"},
        {{"simulate", "--dt", "1/0"}, 2, "--dt: \"1/0\" is not a step"},
        {{"--bogus\nline"}, 2, "The following argument was not expected: --bogus line"},
    };
    // Ten thousand battles and a folder called /nonexistent both give 0, because only the form of
    // the arguments is judged. The line break in the last row comes back as a space, which keeps
    // the message on one line.
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(App::CheckArguments(c.arguments, message), c.code) << c.arguments.front();
        EXPECT_EQ(message.find(c.message), 0u) << message;
    }
}

TEST(CommandLine, HelpStatesEveryRange) {
    const std::string game = RunTessel("--help").output;
    for (const char* range : {"--width INT:270 to 8192", "--height INT:480 to 8192", "--frames INT:0 to 10000000",
                              "--level INT:0 to 100000", "--seed UINT:0 to 18446744073709551615",
                              "--open TEXT:{pause,advert,rate,"})
        EXPECT_NE(game.find(range), std::string::npos) << range << "\n" << game;
    // The simulation has limits of its own under the same option names: its level starts at 1
    // where the game's starts at 0, and its frames end at 1000000 instead of 10000000.
    const std::string simulate = RunTessel("simulate --help").output;
    for (const char* range : {"--level INT:1 to 100000", "--frames INT:0 to 1000000", "--dt TEXT:1/1000 to 1/10 s",
                              "--workers INT:0 to 256", "--battles INT:1 to 10000", "--player TEXT:{bot,idle,greedy}"})
        EXPECT_NE(simulate.find(range), std::string::npos) << range << "\n" << simulate;
}

// The game moves past a level it cannot build; a simulation of that very level fails instead.
TEST(CommandLine, SimulatingALevelThatCannotBeBuiltFails) {
    const TempPrefsDir scratch;
    const std::filesystem::path content = scratch.Path() / "content";
    // The second text is well-formed JSON, but 1e999 lies far beyond the largest double of about
    // 1.8e308, so it is the number that fails and not the syntax.
    const struct {
        const char* name;
        const char* text;  // of levels/level_01.json; null removes it
        const char* logged;
    } cases[] = {{"missing", nullptr, "level_01.json: file not found"},
                 {"a number beyond a double", R"({"stages": [{"origin": [0, 1e999]}]})", "number overflow"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a full copy: the one before it changed the level file, and copy
        // without an overwrite option throws on files that exist. On the first pass there is
        // nothing to remove, which is no error.
        std::filesystem::remove_all(content);
        std::filesystem::copy(Platform::AssetCatalogue::ContentRoot(), content,
                              std::filesystem::copy_options::recursive);
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the program reads the file.
        if (c.text)
            std::ofstream(content / "levels/level_01.json") << c.text;
        else
            std::filesystem::remove(content / "levels/level_01.json");
        const Outcome outcome =
            RunTessel("simulate --level 1 --frames 10", "TESSEL_CONTENT_DIR=" + content.string());
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
        EXPECT_NE(outcome.output.find("level 1 (levels/level_01.json) could not be built"), std::string::npos)
            << outcome.output;
        EXPECT_NE(outcome.output.find(c.logged), std::string::npos) << outcome.output;
    }
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndExits) {
    // Without DISPLAY and WAYLAND_DISPLAY the program is told of no screen, and SDL_VIDEODRIVER
    // goes too because it could select a driver that needs none, such as dummy.
    const Outcome outcome = RunTessel("--frames 600", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("no display found"), std::string::npos) << outcome.output;
}

// A debugging start level must not cost the player the progress of their save.
TEST(CommandLine, StartingAtALevelPlaysOnACopyOfTheSave) {
    const TempPrefsDir prefs;
    const std::string save = R"({"saved_level_raw": 39, "saved_level_num": 39, "absolute-level-num": 40})";
    std::ofstream(prefs.Path() / "prefs.json") << save;
    // Reads the file afresh on each call, byte for byte, so even a save rewritten with the same
    // values in another layout counts as changed.
    const auto read = [&] {
        std::ifstream in(prefs.Path() / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string environment = "TESSEL_PREFS_DIR=" + prefs.Path().string();
    const Outcome copy = RunTessel("--level 2 --frames 30 --hidden", environment);
    EXPECT_EQ(copy.exitCode, 0) << copy.output;
    EXPECT_EQ(read(), save);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(prefs.Path()), {}), 1) << "nothing else written there";

    // The same folder and frames with --write-save do change the file. This gives the check above
    // its weight: the program really was working with this folder when it left the save alone.
    const Outcome written = RunTessel("--level 2 --write-save --frames 30 --hidden", environment);
    EXPECT_EQ(written.exitCode, 0) << written.output;
    EXPECT_NE(read(), save) << "asked for, the save itself is played";
}

// The scratch preferences of simulations and screenshots go when they end, and
// those of a run that was killed go with the next run.
TEST(CommandLine, RunsLeaveNoScratchFolderBehind) {
    const TempPrefsDir temporary;
    // A child that ends at once supplies the id of a process that no longer runs. waitpid is
    // needed, as an unreaped child keeps its id, and _exit leaves out the exit handlers the child
    // inherited from the test program.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A scratch folder carries the id of its run and a suffix: for process 4242 it would be
    // tessel-run-4242-AbCdEf. With that process gone, the folder counts as abandoned.
    const auto abandoned = temporary.Path() / ("tessel-run-" + std::to_string(gone) + "-AbCdEf");
    std::filesystem::create_directories(abandoned);
    std::ofstream(abandoned / "prefs.json") << "{}";
    // Named like ours but not in our pattern: someone else's, kept.
    const auto foreign = temporary.Path() / "tessel-run-9vhD3n";
    std::filesystem::create_directories(foreign);

    const std::string environment = "TMPDIR=" + temporary.Path().string();
    EXPECT_EQ(RunTessel("simulate --frames 10", environment).exitCode, 0);
    const auto shot = temporary.Path() / "shot.png";
    EXPECT_EQ(RunTessel("--frames 2 --screenshot " + shot.string(), environment).exitCode, 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"shot.png", "tessel-run-9vhD3n"}));
}

TEST(CommandLine, ScreenshotWritesAPictureOfTheWindow) {
    const auto file = std::filesystem::temp_directory_path() / "tessel_cli_screenshot.png";
    // A picture left by an earlier run would let this pass without anything being written.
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
    // The option itself is well formed, so this is no refusal with 2: the failure lies in writing
    // the file, and the message has to name the path.
    const Outcome outcome = RunTessel("--frames 1 --screenshot /nonexistent-folder/shot.png");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.output.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace
