/*
 * Wipes the preferences store, taking the container's one first and the engine's service if the
 * container has none, and quits only when the wipe succeeded.
 */
#include "debug_overlay/WipeAllDataAndQuit.h"

#include "platform/Application.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace Tessel::DebugTool {

bool WipeAllDataAndQuit::Execute(Platform::Engine& engine) {
    Platform::Preferences* store = engine.GetContainer().Resolve<Platform::Preferences>();
    if (!store) store = &engine.Service<Platform::Preferences>();
    if (!store->WipeAndSeal()) {
        Platform::Log::Error("WipeAllDataAndQuit", "The stored data could not be wiped; the app stays open");
        return false;
    }
    // Quit follows the seal, so values written during shutdown do not refill the store.
    engine.Service<Platform::Application>().Quit();
    return true;
}

}  // namespace Tessel::DebugTool
