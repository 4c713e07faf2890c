#pragma once
// Assembles the computer opponents of the main scene: one bot initialiser with
// a bot object for every computer side, each holding its calculation logic next
// to its driver.
#include "battlefield/PlayerType.h"

namespace Platform {
class GameObject;
class Scene;
}

namespace Tessel::Bot {
class BotInitializator;
}

namespace Tessel::Bot::V3 {

class BotV3;

class BotV3Rig {
public:
    BotV3Rig() = delete;

    // Call inside the scene's build scope, so the initialiser finds its bots when it wakes.
    static BotInitializator& Create(Platform::Scene& scene);
    // One bot object for `owner` under `parent`.
    static BotV3& AddBot(Platform::GameObject& parent, PlayerType owner, bool debug = false);
};

}  // namespace Tessel::Bot::V3
