#pragma once
// A side's colours: one entry per painted part, each a plain colour or a material.
#include <array>
#include <string>

#include <glm/vec4.hpp>

struct Palette {
    bool UseMaterial = false;
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA, 0..1
    std::string Material;                     // render material name, used when UseMaterial

    bool operator==(const Palette&) const = default;
};

struct ColorPalette {
    Palette SpawnerLevel0;  // building back plate when full
    Palette SpawnerLevel1;
    Palette SpawnerLevel2;  // building body
    Palette Fighter;
    Palette TowerLevel0;
    Palette TowerLevel1;
    Palette TowerLevel2;
    Palette TowerLevel3;
    Palette TowerRadius;

    static constexpr std::array<const char*, 9> ENTRY_NAMES = {
        "SpawnerLevel0", "SpawnerLevel1", "SpawnerLevel2", "Fighter",    "TowerLevel0",
        "TowerLevel1",   "TowerLevel2",   "TowerLevel3",   "TowerRadius"};
    // The entries in ENTRY_NAMES order.
    std::array<Palette*, 9> Entries() {
        return {&SpawnerLevel0, &SpawnerLevel1, &SpawnerLevel2, &Fighter,    &TowerLevel0,
                &TowerLevel1,   &TowerLevel2,   &TowerLevel3,   &TowerRadius};
    }
    std::array<const Palette*, 9> Entries() const {
        return {&SpawnerLevel0, &SpawnerLevel1, &SpawnerLevel2, &Fighter,    &TowerLevel0,
                &TowerLevel1,   &TowerLevel2,   &TowerLevel3,   &TowerRadius};
    }

    bool operator==(const ColorPalette&) const = default;
};
