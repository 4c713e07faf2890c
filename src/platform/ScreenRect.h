#pragma once
// An axis-aligned rectangle on the screen: pixels (or canvas units) with the
// origin at the top-left corner and y pointing down, as touch and the UI use.
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace Platform {

struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static ScreenRect FromCenter(glm::vec2 center, glm::vec2 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    // Touching edges do not overlap.
    bool Overlaps(const ScreenRect& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
    bool Contains(const ScreenRect& other) const {
        return other.min.x >= min.x && other.min.y >= min.y && other.max.x <= max.x && other.max.y <= max.y;
    }
    ScreenRect Union(const ScreenRect& other) const {
        return {glm::min(min, other.min), glm::max(max, other.max)};
    }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace Platform
