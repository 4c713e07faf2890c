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

}  // namespace

Platform::GameObject& LevelScenery::Build(Platform::GameObject& stage, glm::vec2 field,
                                          const std::string& levelId, int stageIndex,
                                          const EnviromentConfig* config) {
    Platform::GameObject& scenery = stage.CreateChild(OBJECT_NAME);
    const float width = std::sqrt(3.0f) * TILE_RADIUS;  // between neighbours of a row
    const float rowStep = 1.5f * TILE_RADIUS;
    const glm::vec2 half = field * 0.5f;
    // One ring of tiles beyond the field, drawn as a faint rim.
    const int columns = static_cast<int>(std::ceil(half.x / width)) + 1;
    const int rows = static_cast<int>(std::ceil(half.y / rowStep)) + 1;
    for (int row = -rows; row <= rows; ++row) {
        const float shift = (row & 1) != 0 ? 0.5f * width : 0.0f;
        for (int column = -columns; column <= columns; ++column) {
            const glm::vec2 at(static_cast<float>(column) * width + shift, static_cast<float>(row) * rowStep);
            const bool inside = std::abs(at.x) <= half.x && std::abs(at.y) <= half.y;
            const bool nearby =
                std::abs(at.x) <= half.x + 0.6f * width && std::abs(at.y) <= half.y + 0.6f * rowStep;
            if (!nearby) continue;
            const float hash = TileHash(levelId, stageIndex, column, row);
            const char* sprite = RIM_TILE_SPRITE;
            if (inside) {
                if (hash < LEFT_OUT_SHARE) continue;
                sprite = hash < LEFT_OUT_SHARE + DIM_SHARE ? DIM_TILE_SPRITE : TILE_SPRITE;
            }
            Platform::GameObject& tile = scenery.CreateChild(fmt::format("Tile_{}_{}", column, row));
            tile.GetTransform().SetLocalPosition(glm::vec3(at, 0.0f));
            auto& drawn = tile.AddComponent<BattlefieldSprite>();
            drawn.SetSprite(sprite);
            drawn.SetSize({width, 2.0f * TILE_RADIUS});
            drawn.SetSortingOrder(DrawLayers::GROUND);
        }
    }
    scenery.AddComponent<EnviromentColorSetter>(config);
    return scenery;
}
