/*
 * Pushes one bar's tint, count, place and size into its object's sprite, label and transform,
 * skipping the sprite or label when there is none.
 */
#include "battlefield/VisualSegment.h"

#include <fmt/format.h>

#include "battlefield/BuildingVisualState.h"
#include "platform/Transform.h"

BattlefieldSprite* VisualSegment::Sprite() const { return GetComponent<BattlefieldSprite>(); }

BattlefieldLabel* VisualSegment::Label() const {
    auto labels = GetComponentsInChildren<BattlefieldLabel>(true);
    return labels.empty() ? nullptr : labels.front();
}

void VisualSegment::Set(glm::vec2 segmentCenter, float segmentAngle, float segmentHeight, float segmentWidth,
                        float segmentAmount, glm::vec4 color) {
    BattlefieldSprite* sprite = Sprite();
    if (sprite) sprite->SetColor(color);
    if (BattlefieldLabel* label = Label()) label->SetText(fmt::format("{}", segmentAmount));
    GetTransform().SetEulerZ(segmentAngle);
    GetTransform().SetPosition(glm::vec3(segmentCenter.x, segmentCenter.y, 0.0f));
    // Width goes to x and height to y, although the parameters of Set name the height first.
    if (sprite) sprite->SetSize(glm::vec2(segmentWidth, segmentHeight));
}
