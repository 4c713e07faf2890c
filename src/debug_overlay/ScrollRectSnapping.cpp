/*
 * Works out the snap points from the pinned count and slides the scroll position to the nearest
 * one. Tick advances the slide and carries out the delayed first scroll.
 */
#include "debug_overlay/ScrollRectSnapping.h"

#include <cmath>

namespace Tessel::DebugTool {

// For a horizontal bar, 5 pinned widgets give 2.5 and so 2 snaps, while 7 give 3.5 and so 4.
int ScrollRectSnapping::SnapCount(int pinned, OrientationMode orientation) {
    if (orientation == OrientationMode::Vert) return pinned;
    return static_cast<int>(std::nearbyint(static_cast<double>(pinned) / 2.0));  // ties to even
}

// With 5 snaps there are 3 steps and the points 0, 1/3, 2/3 and 1, so position 0.4 goes to 1/3.
float ScrollRectSnapping::SnapTarget(float position, int snapCount) {
    if (snapCount < 3) return 0.0f;
    const int steps = snapCount - 2;
    float best = 0.0f;
    float bestDistance = std::abs(position);
    for (int i = 1; i <= steps; ++i) {
        const float point = static_cast<float>(i) / static_cast<float>(steps);
        const float distance = std::abs(position - point);
        if (distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

void ScrollRectSnapping::SnapFrom(double now, int pinned) {
    _snap.Start(_position, SnapTarget(_position, SnapCount(pinned, _orientation)), now, _snappingDuration);
}

void ScrollRectSnapping::OnBecameActive(double now, int pinned) {
    SnapFrom(now, pinned);
    if (_wasActivated) return;
    _wasActivated = true;
    _startPending = true;
    _startAt = now + FIRST_SCROLL_DELAY;
}

void ScrollRectSnapping::OnDragEnd(double now, int pinned) { SnapFrom(now, pinned); }

void ScrollRectSnapping::SetPosition(float position) {
    // A running slide would overwrite the new position at the next Tick.
    _snap.Stop();
    _position = position;
}

void ScrollRectSnapping::Tick(double now) {
    if (_snap.IsRunning()) _position = _snap.At(now);
    // Happens once, after the first activation, and overrides any slide or scrolling done during
    // the delay.
    if (_startPending && now >= _startAt) {
        _startPending = false;
        _snap.Stop();
        _position = _orientation == OrientationMode::Vert ? 1.0f : 0.0f;
    }
}

}  // namespace Tessel::DebugTool
