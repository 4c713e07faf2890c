#pragma once
// The player's three upgrades. The values are part of the saved game's meaning, so they never change.
enum class UpgradeType {
    Start = 0,    // start population
    Spawn = 1,    // growth speed
    Offline = 2,  // offline earning
};
