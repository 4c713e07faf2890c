#pragma once
// Snaps a main bar's scroll position to whole steps of its pinned widgets: each
// time the bar becomes active and at the end of each drag it slides to the
// nearest snap point. Positions are normalised, 0 to 1 (a vertical bar's 1 is
// its top, a horizontal bar's 0 its left end). The slide runs in real time, so
// snapping still works while the overlay holds the game paused.
#include "debug_overlay/View.h"

namespace Tessel::DebugTool {

enum class OrientationMode { Hor = 0, Vert = 1 };

class ScrollRectSnapping {
public:
    static constexpr float DEFAULT_SNAPPING_DURATION = 0.1f;  // s
    static constexpr float FIRST_SCROLL_DELAY = 0.2f;         // s after the first activation

    explicit ScrollRectSnapping(OrientationMode orientation,
                                float snappingDuration = DEFAULT_SNAPPING_DURATION)
        : _orientation(orientation), _snappingDuration(snappingDuration) {}

    // A vertical bar snaps per widget, a horizontal one (two rows) per column:
    // half the pinned widgets, rounded to the nearest, ties to even.
    static int SnapCount(int pinned, OrientationMode orientation);
    // 0 with fewer than 3 snaps; otherwise the point i / (n - 2), i = 0 .. n - 2,
    // closest to `position` (the first one on a tie).
    static float SnapTarget(float position, int snapCount);

    void OnBecameActive(double now, int pinned);
    void OnDragEnd(double now, int pinned);
    // The user scrolled; stops a snap under way.
    void SetPosition(float position);
    float Position() const { return _position; }
    bool IsMoving() const { return _snap.IsRunning() || _startPending; }
    void Tick(double now);

private:
    void SnapFrom(double now, int pinned);

    OrientationMode _orientation;
    float _snappingDuration;
    float _position = 0.0f;
    Slide<float> _snap;
    bool _wasActivated = false;
    bool _startPending = false;
    double _startAt = 0.0;
};

}  // namespace Tessel::DebugTool
