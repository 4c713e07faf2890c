#pragma once
// The fighters a frame drew, one copy each, in the order they were drawn: the
// fighter view draws them in batches of one sprite, but a test asks about each.
#include <vector>

#include "battlefield/DrawLayers.h"
#include "platform/Renderer.h"

namespace FighterTesting {

inline std::vector<Platform::SpriteInstance> DrawnFighters(const Platform::Renderer& renderer) {
    std::vector<Platform::SpriteInstance> drawn;
    for (const Platform::DrawCommand& command : renderer.DrawList()) {
        if (command.order.layer != DrawLayers::FIGHTER) continue;
        if (command.kind == Platform::DrawKind::Sprites) {
            const auto copies = renderer.SpritesOf(command);
            drawn.insert(drawn.end(), copies.begin(), copies.end());
        } else if (command.kind == Platform::DrawKind::Sprite) {
            drawn.push_back({command.position, command.size, command.color, command.rotation});
        }
    }
    return drawn;
}

}  // namespace FighterTesting
