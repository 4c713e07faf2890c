#pragma once
// Erases every stored value and closes the app (the panel's last resort). The
// store keeps a copy of the file as it was and ignores what the closing game
// writes afterwards, so the next start is a first start.
#include "debug_overlay/DebugToolBehaviour.h"

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

class WipeAllDataAndQuit : public DebugToolBehaviour {
public:
    void OnButtonClick() { Execute(GetEngine()); }
    // False when the store could not be wiped; the app then stays open.
    static bool Execute(Platform::Engine& engine);
};

}  // namespace Tessel::DebugTool
