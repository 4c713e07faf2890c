/*
 * Dress builds the drawn children of one building object and hands pointers to them to the
 * components that drive them later: the skin setter, the growth informer and the owner indicator.
 * The highlight and range children are only looked up and styled, so they have to exist before
 * Dress runs, and a missing one is skipped. VisualOf reuses its child, but Dress adds everything
 * else anew, so it is meant for one call per object.
 */
#include "battlefield/BuildingArt.h"

#include <algorithm>
#include <string>

#include "battlefield/BuildingSkinSetter.h"
#include "battlefield/BuildingVisual.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/GrowthInformer.h"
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
    // Null when the child is missing or carries no sprite; Dress then leaves that part out.
    Platform::Transform* found = building.GetTransform().Find(child);
    return found ? found->GetGameObject().GetComponent<BattlefieldSprite>() : nullptr;
}

// A plus that rises and fades while the building grows, a pause mark when it does not.
void AddGrowthMark(Platform::GameObject& building, int level) {
    GrowthInformer::Parts marks;
    Platform::GameObject& growth = building.CreateChild("Growth");
    Platform::GameObject& holder = growth.CreateChild("Holder");
    marks.holder = &holder;
    marks.plusObject = &holder.CreateChild("Plus");
    AddSprite(*marks.plusObject, BuildingArt::GROWTH_PLUS_SPRITE, BuildingArt::GROWTH_MARK_SIZE,
              DrawLayers::MARK);
    marks.pauseObject = &holder.CreateChild("Pause");
    AddSprite(*marks.pauseObject, BuildingArt::GROWTH_PAUSE_SPRITE, BuildingArt::GROWTH_MARK_SIZE,
              DrawLayers::MARK);
    marks.levelPositions.assign(std::begin(BuildingArt::GROWTH_LEVEL_POSITIONS),
                                std::end(BuildingArt::GROWTH_LEVEL_POSITIONS));
    // The clamp keeps the index within the three positions: level 0 uses entry 0, level 3 or 9
    // uses entry 2 at (0.54, 0.46). This reads the list in marks, so it has to come before marks
    // is moved away.
    holder.GetTransform().SetLocalPosition(
        marks.levelPositions[static_cast<size_t>(std::clamp(level, 1, 3) - 1)]);
    growth.AddComponent<GrowthInformer>(std::move(marks));
}

}  // namespace

Platform::GameObject& BuildingArt::VisualOf(Platform::GameObject& building) {
    if (Platform::Transform* found = building.GetTransform().Find(VISUAL_NAME)) return found->GetGameObject();
    Platform::GameObject& visual = building.CreateChild(VISUAL_NAME);
    visual.AddComponent<BuildingVisual>();
    return visual;
}

void BuildingArt::Dress(Platform::GameObject& building, bool isTower, int level) {
    Platform::GameObject& visual = VisualOf(building);
    BuildingSkinSetter::Parts parts;
    parts.back = &AddSprite(visual.CreateChild("Back"), BACK_SPRITE, BACK_SIZE, DrawLayers::BACK);
    // Level 2 gives "spawner_2" and level 7 is held to "spawner_3". The string needs its own
    // variable because the next statement borrows its characters through c_str().
    const std::string body = "spawner_" + std::to_string(std::clamp(level, 1, 3));
    parts.buildingSprite = &AddSprite(visual.CreateChild("Body"), isTower ? TOWER_SPRITE : body.c_str(),
                                      BODY_SIZE, DrawLayers::BODY);
    // Makes SelectSkin tint a tower without swapping its art for the skin's building sprite.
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
        // The skin setter tints this disc on a change of owner; without a "Radius" child the
        // pointer stays null and no tint is applied.
        parts.towerRadius = range;
    }
    // Parts is moved from here, so every pointer, the range included, has to be filled in above.
    building.AddComponent<BuildingSkinSetter>(std::move(parts));
    AddGrowthMark(building, level);

    Platform::GameObject& ring = building.CreateChild("OwnerIndicator");
    ring.AddComponent<OwnerIndicator>(&AddSprite(ring, RING_SPRITE, RING_SIZE, DrawLayers::OWNER_RING));
}
