/*
 * Fetches the overlay service from the engine, gives it the window and opens it on request; with
 * the overlay compiled out, it only warns when opening was requested.
 */
#include "debug_overlay/DebugOverlayHook.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#if TESSEL_DEBUG_OVERLAY
#include "debug_overlay/imgui/DebugOverlay.h"
#endif

namespace Tessel::DebugTool {

// `engine` and `window` are not read when the overlay is compiled out, hence the attributes.
void InstallOverlay([[maybe_unused]] Platform::Engine& engine, [[maybe_unused]] Platform::GameWindow* window,
                    const OverlayOptions& options) {
#if TESSEL_DEBUG_OVERLAY
    DebugOverlay& overlay = engine.Service<DebugOverlay>();
    overlay.AttachWindow(window);
    if (options.openAtStart) {
        overlay.ShowWindows(true, true);
        overlay.SetOpen(true);
    }
#else
    if (options.openAtStart)
        Platform::Log::Warning("DebugOverlay",
                               "this build has no developer overlay (TESSEL_DEBUG_OVERLAY is off)");
#endif
}

}  // namespace Tessel::DebugTool
