#include "app/App.h"

#include <CLI/CLI.hpp>

#include "app/GameApp.h"
#include "app/SimulateCommand.h"
#include "app/ValidateCommand.h"

namespace App {

namespace {
constexpr int USAGE_ERROR = 2;

void AddGameOptions(CLI::App& app, GameOptions& options) {
    app.add_option("--width", options.width, "window width in pixels")->check(CLI::Range(270, 8192));
    app.add_option("--height", options.height, "window height in pixels")->check(CLI::Range(480, 8192));
    app.add_option("--frames", options.frames, "quit after this many frames (0: run until closed)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "seed of the game's random generator (reproducible battles)");
    app.add_option("--level", options.level, "start at this level number (1 = first)")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", options.screenshot,
                   "render --frames frames at a fixed 1/60 s step in a hidden window and write a PNG");
    app.add_flag("--hidden", options.hidden, "do not show the window (tests)");
    app.add_flag("--autoplay", options.autoplay, "press play and let a scripted player command your side");
    app.add_flag("--frame-stats", options.frameStats, "print p50/p99 frame times of the battle frames on exit");
    app.add_flag("--overlay", options.overlay,
                 "open the developer overlay at start (F1 opens and closes it)");
    app.add_option("--open", options.open,
                   "open a screen as soon as it can be: pause (in a battle), advert (a rewarded test advert) or rate")
        ->check(CLI::IsMember({"pause", "advert", "rate"}));
}
}  // namespace

int Main(int argc, char** argv) {
    CLI::App app{"Tessel: capture every building on the map. Drag from your buildings to send fighters.", "tessel"};
    app.set_version_flag("--version", "tessel 0.1");
    GameOptions options;
    AddGameOptions(app, options);
    int validateExit = 0;
    AddValidateCommand(app, validateExit);
    int simulateExit = 0;
    AddSimulateCommand(app, simulateExit);
    app.footer("Without a subcommand tessel opens the game window (portrait, resizable).");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& failure) {
        // Every mistake on the command line is a usage error: the message, the usage, exit 2.
        app.exit(failure);
        std::cerr << app.help() << std::flush;
        return USAGE_ERROR;
    }

    if (app.got_subcommand("validate")) return validateExit;
    if (app.got_subcommand("simulate")) return simulateExit;
    options.seeded = app.count("--seed") > 0;
    if (app.count("--screenshot") > 0 && options.frames == 0) options.frames = 60;
    return RunGame(options);
}

}  // namespace App
