#include "control/StageFraming.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "battlefield/BuildingArt.h"
#include "platform/Transform.h"

namespace StageFraming {

bool BoundsOf(const std::vector<Building*>& buildings, Bounds& bounds) {
    bool any = false;
    for (const Building* building : buildings) {
        if (!building) continue;
        const glm::vec2 center(building->GetTransform().Position());
        const float half = 0.5f * BuildingArt::HIGHLIGHT_SIZE * std::abs(building->StartScale().x);
        const Bounds own{center - glm::vec2(half), center + glm::vec2(half)};
        bounds = any ? Bounds{glm::min(bounds.min, own.min), glm::max(bounds.max, own.max)} : own;
        any = true;
    }
    return any;
}

Framing Fit(Framing designed, const Bounds& bounds, glm::vec2 viewport, const Platform::ScreenRect& area) {
    if (viewport.x <= 0.0f || viewport.y <= 0.0f || area.IsEmpty() || designed.size <= 0.0f) return designed;
    const float aspect = viewport.x / viewport.y;
    // The area as fractions of the viewport; y counts down from the top.
    const glm::vec2 from = area.min / viewport;
    const glm::vec2 to = area.max / viewport;
    const glm::vec2 extent = bounds.max - bounds.min;

    Framing fitted = designed;
    fitted.size = std::max(
        {designed.size, extent.x / (2.0f * aspect * (to.x - from.x)), extent.y / (2.0f * (to.y - from.y))});
    const float s = fitted.size;
    glm::vec3& p = fitted.position;
    // The area in world units at the fitted size, then the least shift that brings
    // the bounds inside it (they fit, so at most one side of each axis is out).
    const float left = p.x + s * aspect * (2.0f * from.x - 1.0f);
    const float right = p.x + s * aspect * (2.0f * to.x - 1.0f);
    const float top = p.y + s * (1.0f - 2.0f * from.y);
    const float bottom = p.y + s * (1.0f - 2.0f * to.y);
    if (bounds.min.x < left)
        p.x -= left - bounds.min.x;
    else if (bounds.max.x > right)
        p.x += bounds.max.x - right;
    if (bounds.max.y > top)
        p.y += bounds.max.y - top;
    else if (bounds.min.y < bottom)
        p.y -= bottom - bounds.min.y;
    return fitted;
}

}  // namespace StageFraming
