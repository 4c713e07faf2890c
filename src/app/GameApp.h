#pragma once
// The game in a window: opens the window, runs the engine's frame loop at the
// display rate with real frame time, and closes everything in order.
#include <cstdint>
#include <optional>
#include <string>

namespace Platform {
class Engine;
}

namespace App {

struct GameOptions {
    int width = 540;
    int height = 960;
    int frames = 0;  // 0 = run until the window is closed
    std::uint64_t seed = 0;
    bool seeded = false;
    int level = 0;  // 0 = the saved position in the level list
    bool writeSave = false;  // --level plays on the real save instead of a scratch copy
    std::string screenshot;  // PNG written after the last frame
    bool hidden = false;
    // Presses play and lets a scripted player command the human side.
    bool autoplay = false;
    // Prints p50/p99 frame times of the battle frames on exit.
    bool frameStats = false;
    // Opens the developer overlay at start, with its bot and battle windows.
    bool overlay = false;
    // A screen to open once it can be (SCREENS: "pause" in a battle, "advert", "rate",
    // the menu's screens, "win" and "lose" of a battle ended at once); a screenshot
    // opens it SCREENSHOT_OPEN_FRAMES before its last frame, and sets up its scratch
    // save so that "fillbox" (full) and "offline" (three hours away) open by themselves.
    std::string open;
    // "menu" holds the menu past the frames after which a screenshot presses play.
    static constexpr const char* SCREENS[] = {"pause",   "advert",  "rate",    "store", "settings", "privacy",
                                              "fillbox", "offline", "win",     "lose",  "menu"};
};

// The window is being closed: a battle that runs, paused or not, is left as the
// pause screen's leave does, so its finish is reported and its save written.
// True when there was a battle to leave.
bool LeaveBattleOnClose(Platform::Engine& engine);

// Returns the process exit code: 0 on a normal close, 1 when the window or a
// screenshot could not be made (the error is logged).
int RunGame(const GameOptions& options);

}  // namespace App
