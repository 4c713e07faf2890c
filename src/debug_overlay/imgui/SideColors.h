#pragma once
// Each side's colour as the battle shows it (the body colour of its skin), for
// the overlay's charts and labels; a fixed colour where a side has no skin yet.
#include <imgui.h>

#include "battlefield/PlayerType.h"

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

ImU32 SideColor(Platform::Engine& engine, PlayerType side);

}  // namespace Tessel::DebugTool
