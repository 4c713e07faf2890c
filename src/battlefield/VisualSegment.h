#pragma once
// One debug drawing piece of the bot debugger: a tinted, rotated bar with the
// number of units it stands for written over it.
#include <glm/glm.hpp>

#include "platform/Component.h"

class BattlefieldLabel;
class BattlefieldSprite;

class VisualSegment : public Platform::Component {
public:
    VisualSegment() { SetTicks(false, false); }

    // `color` is the colour of the side's palette entry.
    void Set(glm::vec2 segmentCenter, float segmentAngle, float segmentHeight, float segmentWidth,
             float segmentAmount, glm::vec4 color);

private:
    BattlefieldSprite* Sprite() const;
    BattlefieldLabel* Label() const;
};
