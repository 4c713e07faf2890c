/*
 * Finds a side's colour in its current skin's palette, or in a fixed table when there is no
 * SkinManager or no colour skin.
 */
#include "debug_overlay/imgui/SideColors.h"

#include <array>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "skins/SkinKinds.h"
#include "skins/SkinManager.h"

namespace Tessel::DebugTool {

namespace {
// Distinct on a dark background, in side order.
constexpr std::array<ImU32, PLAYER_TYPE_COUNT> FALLBACK = {
    IM_COL32(170, 170, 170, 255), IM_COL32(0, 114, 178, 255),   IM_COL32(213, 94, 0, 255),
    IM_COL32(0, 158, 115, 255),   IM_COL32(204, 121, 167, 255), IM_COL32(240, 228, 66, 255),
    IM_COL32(86, 180, 233, 255),  IM_COL32(230, 159, 0, 255),   IM_COL32(140, 110, 220, 255)};
}  // namespace

// The skin is looked up on every call, so a changed skin shows at once. Alpha is forced to 1,
// whatever the palette holds. The side's index must be below PLAYER_TYPE_COUNT, since the table
// access is unchecked.
ImU32 SideColor(Platform::Engine& engine, PlayerType side) {
    if (const auto* skins = engine.GetContainer().Resolve<SkinManager>())
        if (const ColorSkin* color = skins->GetSkinByPlayer(side).Color)
            return ImGui::ColorConvertFloat4ToU32(ImVec4(color->Palette().SpawnerLevel2.Color.r,
                                                         color->Palette().SpawnerLevel2.Color.g,
                                                         color->Palette().SpawnerLevel2.Color.b, 1.0f));
    return FALLBACK[static_cast<std::size_t>(ToIndex(side))];
}

}  // namespace Tessel::DebugTool
