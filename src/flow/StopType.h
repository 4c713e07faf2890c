#pragma once
// How a battle ended. The values are reported to the bots and the screens, so
// they never change.
#include <cstdint>

enum class StopType : std::uint8_t {
    Win = 0,
    Lose = 1,
    Break = 2,  // the player left the battle
};
