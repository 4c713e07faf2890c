/*
 * Turns the command line into a game session or a subcommand's exit code. CommandLine binds a
 * CLI11 parser to the fields it fills, and both entry points build a fresh one: Main parses,
 * returns the chosen subcommand's exit code or else starts the game, while CheckArguments only
 * reports whether a set of arguments would be accepted. Help and version requests leave the parser
 * as exceptions and count as success. Other parse failures become one short line and exit code 2.
 */
#include "app/App.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/GameApp.h"
#include "app/OptionChecks.h"
#include "app/SimulateCommand.h"
#include "app/ValidateCommand.h"
#include "app/replay/ReplayCommand.h"
#include "platform/Version.h"

namespace App {

namespace {
constexpr int USAGE_ERROR = 2;
constexpr std::size_t MAX_MESSAGE = 300;

// A parser's message as one short line: arguments may hold newlines and be many.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        // Tested before a character is added, so a text of exactly 300 characters stays whole and
        // a longer one ends at 303 with its dots.
        if (line.size() >= MAX_MESSAGE) {
            line += "...";
            break;
        }
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // compare below 0x20 and turn into a space.
        line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;  // newlines, tabs, escapes
    }
    return line;
}

void AddGameOptions(CLI::App& app, GameOptions& options) {
    app.add_option("--width", options.width, "window width in pixels")->check(WholeIn(270, 8192));
    app.add_option("--height", options.height, "window height in pixels")->check(WholeIn(480, 8192));
    app.add_option("--frames", options.frames, "quit after this many frames (0: run until closed)")
        ->check(WholeIn(0, 10'000'000));
    app.add_option("--seed", options.seed, "seed of the game's random generator (reproducible battles)")
        ->check(Seed());
    app.add_option("--level", options.level,
                   "start at this level number (1 = first; 0: the saved one), on a scratch copy of the save")
        ->check(WholeIn(0, 100'000));
    app.add_flag("--write-save", options.writeSave, "let --level play on the real save (its progress is replaced)");
    app.add_option("--screenshot", options.screenshot,
                   "render --frames frames at a fixed 1/60 s step in a hidden window and write a PNG")
        ->check(NotEmpty());
    app.add_flag("--hidden", options.hidden, "do not show the window (tests)");
    app.add_flag("--autoplay", options.autoplay, "press play and let a scripted player command your side");
    app.add_flag("--frame-stats", options.frameStats, "print p50/p99 frame times of the battle frames on exit");
    app.add_flag("--overlay", options.overlay,
                 "open the developer overlay at start (F1 opens and closes it)");
    app.add_option(
           "--open", options.open,
           "open a screen as soon as it can be: pause (in a battle), advert (a rewarded test advert), "
           "rate, store, settings, privacy, fillbox (the reward box), win or lose (a battle ended at "
           "once), menu (kept however many frames); offline (three hours away) and a full fillbox only "
           "with --screenshot")
        ->check(CLI::IsMember(
            std::vector<std::string>(std::begin(GameOptions::SCREENS), std::end(GameOptions::SCREENS))));
}

// The parser holds references to the fields below it, which parsing writes to, so all of them live
// in one object that must stay in place until the results are read.
struct CommandLine {
    CLI::App app{"Tessel: capture every building on the map. Drag from your buildings to send fighters.", "tessel"};
    GameOptions options;
    int validateExit = 0;
    int simulateExit = 0;
    int replayExit = 0;

    CommandLine() {
        app.set_version_flag("--version", std::string("tessel ") + Platform::APP_VERSION);
        AddGameOptions(app, options);
        AddValidateCommand(app, validateExit);
        AddSimulateCommand(app, simulateExit);
        AddReplayCommand(app, replayExit);
        app.footer("Without a subcommand tessel opens the game window (portrait, resizable).");
    }

    // One line for any mistake, and the usage error code.
    int Refuse(const CLI::ParseError& failure) {
        // Names the subcommand too, so a mistake after "tessel validate" points to "tessel
        // validate --help".
        std::string where = "tessel";
        for (const CLI::App* sub : app.get_subcommands()) where += " " + sub->get_name();
        std::cerr << where << ": " << OneLine(failure.what()) << "; see " << where << " --help" << std::endl;
        return USAGE_ERROR;
    }
};

}  // namespace

int CheckArguments(const std::vector<std::string>& arguments, std::string& message) {
    // The marker goes in through the exit code fields the subcommands are bound to, so it must be
    // set after construction and before parse.
    CommandLine line;
    // Parsing only: the subcommands must not run.
    line.validateExit = line.simulateExit = line.replayExit = CHECK_ONLY;
    // CLI11 takes a vector of arguments last one first, unlike the argc and argv form used in
    // Main.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // Help and version requests derive from ParseError in CLI11, so their handlers must come first
    // or they would be refused as mistakes.
    try {
        line.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        return 0;
    } catch (const CLI::CallForVersion&) {
        return 0;
    } catch (const CLI::ParseError& failure) {
        message = OneLine(failure.what());
        return USAGE_ERROR;
    }
    return 0;
}

int Main(int argc, char** argv) {
    CommandLine line;
    try {
        line.app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // CLI11's exit prints the requested text and gives 0 for help and version.
        return line.app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return line.app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return line.app.exit(version);
    } catch (const CLI::ParseError& failure) {
        return line.Refuse(failure);
    }

    // The exit codes were bound at construction and filled during parse, so here they are only
    // picked up.
    if (line.app.got_subcommand("validate")) return line.validateExit;
    if (line.app.got_subcommand("simulate")) return line.simulateExit;
    if (line.app.got_subcommand("replay")) return line.replayExit;
    GameOptions& options = line.options;
    // Counts the option instead of looking at its value, so a given seed that equals the default
    // still counts as given.
    options.seeded = line.app.count("--seed") > 0;
    // A frame count of 0 would mean running until closed, so a screenshot run takes 60 frames, one
    // second at its fixed step.
    if (line.app.count("--screenshot") > 0 && options.frames == 0) options.frames = 60;
    return RunGame(options);
}

}  // namespace App
