#pragma once
// Draw layers of the battlefield's world pass, bottom to top. Sprites carry one
// of these as their sorting order.
namespace DrawLayers {
inline constexpr int GROUND = -10;
inline constexpr int TOWER_RANGE = -5;
inline constexpr int HIGHLIGHT = -2;
inline constexpr int OWNER_RING = -1;
inline constexpr int BACK = 0;
inline constexpr int BODY = 1;
inline constexpr int MARK = 2;
inline constexpr int FIGHTER = 3;
inline constexpr int SHOT = 4;
inline constexpr int EFFECT = 5;
inline constexpr int LABEL = 6;
inline constexpr int TUTORIAL = 10;
}  // namespace DrawLayers
