#pragma once
// One multiplier band of the offline-earning game: it covers the arrow positions
// from Range.x (included) to Range.y (excluded), in the arrow's normalised time,
// and shows its multiplier as "{0}X".
#include <glm/vec2.hpp>

#include "platform/Component.h"

class UIText;

class Section : public Platform::Component {
public:
    explicit Section(float mult = 2.0f, glm::vec2 range = {0.0f, 1.0f}, UIText* multText = nullptr)
        : _multText(multText), _mult(mult), _range(range) {
        SetTicks(false, false);
    }

    float Mult() const { return _mult; }
    glm::vec2 Range() const { return _range; }
    bool Contains(float t) const { return _range.x <= t && t < _range.y; }

protected:
    void Awake() override;

private:
    UIText* _multText;
    float _mult;
    glm::vec2 _range;
};
