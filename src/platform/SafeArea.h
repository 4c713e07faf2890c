#pragma once
// The margins of the window that the device keeps for itself (a notch, rounded
// corners, a home indicator), in drawable pixels. The interface anchors its
// pieces inside them while backdrops still fill the whole window, and the battle
// is framed clear of them. A platform that knows its insets sets them (an engine
// service); the desktop has none.
#include <algorithm>
#include <glm/vec2.hpp>

#include "platform/ScreenRect.h"

namespace Platform {

struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const Insets&) const = default;
};

class SafeArea {
public:
    const Insets& Get() const { return _insets; }
    // Negative margins are taken as none.
    void Set(Insets insets) {
        _insets = {std::max(insets.left, 0.0f), std::max(insets.top, 0.0f), std::max(insets.right, 0.0f),
                   std::max(insets.bottom, 0.0f)};
    }

    // The safe part of a viewport of `size` pixels. Margins that meet leave an
    // empty rectangle inside the window, where they would meet in proportion,
    // rather than an inverted one.
    ScreenRect Inside(glm::vec2 size) const {
        const glm::vec2 before{_insets.left, _insets.top};
        const glm::vec2 after{_insets.right, _insets.bottom};
        ScreenRect rect{before, size - after};
        for (int axis = 0; axis < 2; ++axis)
            if (rect.max[axis] < rect.min[axis])
                rect.min[axis] = rect.max[axis] = size[axis] * before[axis] / (before[axis] + after[axis]);
        return rect;
    }

private:
    Insets _insets;
};

}  // namespace Platform
