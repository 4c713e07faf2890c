#pragma once
// Fits a stage into the clear part of the screen: the smallest change to a
// designed framing (first a larger size, then a shift) that shows every building
// of the stage inside a rectangle of the viewport. A framing that already keeps
// them inside is left as it is, so the reference screen looks as designed.
#include <glm/glm.hpp>
#include <vector>

#include "platform/ScreenRect.h"

class Building;

namespace StageFraming {

// World rectangle (x right, y up) of the parts of the buildings that must stay
// clear of the interface: their widest highlight at their authored scale.
struct Bounds {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

struct Framing {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // orthographic size: half the visible height
};

// False for an empty list.
bool BoundsOf(const std::vector<Building*>& buildings, Bounds& bounds);

// `designed` for a viewport of `viewport` pixels, changed as little as needed for
// `bounds` to lie inside `area` (viewport pixels). An empty area changes nothing.
Framing Fit(Framing designed, const Bounds& bounds, glm::vec2 viewport, const Platform::ScreenRect& area);

}  // namespace StageFraming
