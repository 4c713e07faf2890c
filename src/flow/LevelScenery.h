#pragma once
// The ground under a stage: a floor of hexagonal tiles over the stage's field,
// some left out and some fainter so it reads as worn stone rather than a grid,
// tinted with the level's environment colour by an EnviromentColorSetter. The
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
    static constexpr const char* RIM_TILE_SPRITE = "ground_hex_rim";
    // Centre to corner of a tile, world units; tiles are pointy-top.
    static constexpr float TILE_RADIUS = 1.3f;
    static constexpr float LEFT_OUT_SHARE = 0.12f;  // inner tiles left out
    static constexpr float DIM_SHARE = 0.4f;        // inner tiles drawn fainter

    // Adds the "Scenery" child to `stage`, covering `field` (width, height)
    // centred on the stage's origin.
    static Platform::GameObject& Build(Platform::GameObject& stage, glm::vec2 field,
                                       const std::string& levelId, int stageIndex,
                                       const EnviromentConfig* config);
};
