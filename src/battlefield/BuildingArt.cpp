#include "battlefield/BuildingArt.h"

#include <algorithm>
#include <string>

#include "battlefield/BuildingSkinSetter.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/OwnerIndicator.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

BattlefieldSprite& AddSprite(Platform::GameObject& object, const char* sprite, float size, int layer) {
    auto& made = object.AddComponent<BattlefieldSprite>();
    made.SetSprite(sprite);
    made.SetSize(glm::vec2(size));
    made.SetSortingOrder(layer);
    return made;
}

// The sprite on an existing child, if there is one.
BattlefieldSprite* SpriteOf(Platform::GameObject& building, const char* child) {
    Platform::Transform* found = building.GetTransform().Find(child);
    return found ? found->GetGameObject().GetComponent<BattlefieldSprite>() : nullptr;
}

}  // namespace

void BuildingArt::Dress(Platform::GameObject& building, bool isTower, int level) {
    BuildingSkinSetter::Parts parts;
    parts.back = &AddSprite(building.CreateChild("Back"), BACK_SPRITE, BACK_SIZE, DrawLayers::BACK);
    const std::string body = "spawner_" + std::to_string(std::clamp(level, 1, 3));
    parts.buildingSprite =
        &AddSprite(building.CreateChild("Body"), isTower ? TOWER_SPRITE : body.c_str(), BODY_SIZE, DrawLayers::BODY);
    parts.keepBodySprite = isTower;

    if (BattlefieldSprite* selection = SpriteOf(building, "Selection")) {
        selection->SetSprite(SELECTION_SPRITE);
        selection->SetSize(glm::vec2(HIGHLIGHT_SIZE));
        selection->SetSortingOrder(DrawLayers::HIGHLIGHT);
    }
    if (BattlefieldSprite* aim = SpriteOf(building, "Aim")) {
        aim->SetSprite(AIM_SPRITE);
        aim->SetSize(glm::vec2(HIGHLIGHT_SIZE));
        aim->SetSortingOrder(DrawLayers::HIGHLIGHT);
    }
    if (BattlefieldSprite* range = SpriteOf(building, "Radius")) {
        // The tower scales this child to its diameter, so the art is one unit across.
        range->SetSprite(RANGE_SPRITE);
        range->SetSize(glm::vec2(1.0f));
        range->SetSortingOrder(DrawLayers::TOWER_RANGE);
        parts.towerRadius = range;
    }
    building.AddComponent<BuildingSkinSetter>(std::move(parts));

    Platform::GameObject& ring = building.CreateChild("OwnerIndicator");
    ring.AddComponent<OwnerIndicator>(&AddSprite(ring, RING_SPRITE, RING_SIZE, DrawLayers::OWNER_RING));
}
