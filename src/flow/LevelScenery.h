#pragma once
// The ground under a stage: patches of hexagonal tiles over the stage's field,
// some fainter, so it reads as worn paving rather than a grid, tinted with the
// level's environment colour by an EnviromentColorSetter (the world pass shades
// the backdrop between them from the same colour). The
// pattern follows from the level's id and the stage's index, never from the
// game's random generator, so the same level always looks the same and building
// it draws nothing from the battle's seed.
#include <glm/glm.hpp>
#include <string>

namespace Platform {
class GameObject;
}
class EnviromentConfig;

class LevelScenery {
public:
    static constexpr const char* OBJECT_NAME = "Scenery";
    static constexpr const char* TILE_SPRITE = "ground_hex";
    static constexpr const char* DIM_TILE_SPRITE = "ground_hex_dim";
    // Centre to corner of a tile, world units; tiles are pointy-top.
    static constexpr float TILE_RADIUS = 1.3f;
    // A tile is laid where a mix of its own hash and its patch's (weighted by
    // PATCH_WEIGHT) passes KEEP_ABOVE: about two in five are, in patches, and the
    // backdrop shows between them.
    static constexpr float PATCH_WEIGHT = 0.6f;
    static constexpr float KEEP_ABOVE = 0.56f;
    static constexpr float DIM_SHARE = 0.35f;  // laid tiles drawn fainter

    // Adds the "Scenery" child to `stage`, covering `field` (width, height)
    // centred on the stage's origin.
    static Platform::GameObject& Build(Platform::GameObject& stage, glm::vec2 field,
                                       const std::string& levelId, int stageIndex,
                                       const EnviromentConfig* config);
};
