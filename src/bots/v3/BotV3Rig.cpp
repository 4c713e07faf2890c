/*
 * Builds the object tree for the computer sides: a root object, one child per bot side carrying
 * debugger, calculation logic and driver, and finally the initialiser on the root, added once the
 * bots exist.
 */
#include "bots/v3/BotV3Rig.h"

#include <string>

#include "battlefield/PlayerType.h"
#include "bots/BotInitializator.h"
#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/BotV3.h"
#include "bots/v3/BotV3Debugger.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace Tessel::Bot::V3 {

BotInitializator& BotV3Rig::Create(Platform::Scene& scene) {
    Platform::GameObject& root = scene.CreateGameObject("BotInitializator");
    for (PlayerType owner : ALL_PLAYER_TYPES)
        if (IsBot(owner)) AddBot(root, owner);
    return root.AddComponent<BotInitializator>();
}

BotV3& BotV3Rig::AddBot(Platform::GameObject& parent, PlayerType owner, bool debug) {
    Platform::GameObject& object = parent.CreateChild(std::string("Bot ") + std::string(ToString(owner)));
    // Always there, so a tool can turn debug mode on mid-battle; it records nothing until then.
    object.AddComponent<BotV3Debugger>();
    // The driver looks this component up on its own object in Awake and logs an error without it,
    // so both must share the object.
    object.AddComponent<BotCalculationLogicV3>().SetDebugEnabled(debug);
    return object.AddComponent<BotV3>(owner);
}

}  // namespace Tessel::Bot::V3
