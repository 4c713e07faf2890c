#pragma once
// Sizes a pack of buildings at once: every Building among its children takes the
// one uniform local scale. A stage that names a building scale gets one, so a
// crowded layout can shrink all its buildings (and with them their fighters and
// waves) with one number.
#include "platform/Component.h"

class BuildingPackScaleSetter : public Platform::Component {
public:
    explicit BuildingPackScaleSetter(float scale = 0.25f) : _scale(scale) { SetTicks(false, false); }

    float Scale() const { return _scale; }
    void SetScale();

private:
    float _scale;
};
