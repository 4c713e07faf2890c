#include "flow/LevelScenery.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "flow/EnviromentColorSetter.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

// FNV-1a over the text and the tile's place: a stable value in [0, 1).
float TileHash(const std::string& text, int stage, int column, int row) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::uint32_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (unsigned char c : text) mix(c);
    for (int value : {stage, column, row})
        for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint32_t>(value) >> shift & 0xffu);
    return static_cast<float>(hash >> 8) / static_cast<float>(1u << 24);
}

// Rounds towards minus infinity, so the blocks of negative places are 2 wide too.
int FloorHalf(int value) { return value >= 0 ? value / 2 : (value - 1) / 2; }

}  // namespace

Platform::GameObject& LevelScenery::Build(Platform::GameObject& stage, glm::vec2 field,
                                          const std::string& levelId, int stageIndex,
                                          const EnviromentConfig* config) {
    Platform::GameObject& scenery = stage.CreateChild(OBJECT_NAME);
    const float width = std::sqrt(3.0f) * TILE_RADIUS;  // between neighbours of a row
    const float rowStep = 1.5f * TILE_RADIUS;
    const glm::vec2 half = field * 0.5f;
    const int columns = static_cast<int>(std::ceil(half.x / width));
    const int rows = static_cast<int>(std::ceil(half.y / rowStep));
    for (int row = -rows; row <= rows; ++row) {
        const float shift = (row & 1) != 0 ? 0.5f * width : 0.0f;
        for (int column = -columns; column <= columns; ++column) {
            const glm::vec2 at(static_cast<float>(column) * width + shift, static_cast<float>(row) * rowStep);
            // Tiles centred on the field; its edge shows where play ends.
            if (std::abs(at.x) > half.x || std::abs(at.y) > half.y) continue;
            // Mostly the hash of the 2 x 2 block the tile is in, so tiles lie in patches.
            const float patch = TileHash(levelId, stageIndex, FloorHalf(column), FloorHalf(row));
            const float own = TileHash(levelId, stageIndex + 1000, column, row);
            const float lie = PATCH_WEIGHT * patch + (1.0f - PATCH_WEIGHT) * own;
            if (lie < KEEP_ABOVE) continue;
            Platform::GameObject& tile = scenery.CreateChild(fmt::format("Tile_{}_{}", column, row));
            tile.GetTransform().SetLocalPosition(glm::vec3(at, 0.0f));
            auto& drawn = tile.AddComponent<BattlefieldSprite>();
            drawn.SetSprite(own < DIM_SHARE ? DIM_TILE_SPRITE : TILE_SPRITE);
            drawn.SetSize({width, 2.0f * TILE_RADIUS});
            drawn.SetSortingOrder(DrawLayers::GROUND);
        }
    }
    scenery.AddComponent<EnviromentColorSetter>(config);
    return scenery;
}
