#pragma once
// How the program puts the developer overlay into a game: one call after the
// engine and (for the window) the game window exist. When the overlay is built
// out (TESSEL_DEBUG_OVERLAY off) the call does nothing and says so once.
namespace Platform {
class Engine;
class GameWindow;
}  // namespace Platform

namespace Tessel::DebugTool {

struct OverlayOptions {
    // Opens it at start with the bot and battle windows shown (screenshots, demos).
    bool openAtStart = false;
};

// `window` is null for headless runs.
void InstallOverlay(Platform::Engine& engine, Platform::GameWindow* window,
                    const OverlayOptions& options = {});

}  // namespace Tessel::DebugTool
