/*
 * Slides a bar between in and out by animating one number, the hidden share, which scales the
 * hidden position. Each show also takes a fresh list of pinned widgets from the full view, and
 * Tick drives both the slide and the scroll snapping while the bar is active.
 */
#include "debug_overlay/MainView.h"

#include "debug_overlay/FullView.h"

namespace Tessel::DebugTool {

MainView::MainView(FullView& fullView, OrientationMode orientation, bool isReversed, glm::vec2 size,
                   float animationDuration)
    : _fullView(&fullView),
      _orientation(orientation),
      _isReversed(isReversed),
      _size(size),
      _animationDuration(animationDuration),
      _snapping(orientation) {}

int MainView::WidgetsLen() const { return static_cast<int>(_fullView->GetActiveOnMainWidgets().size()); }

// A reversed vertical bar of size (80, 300) gives (-80, 0).
glm::vec2 MainView::HiddenPosition() const {
    const glm::vec2 out =
        _orientation == OrientationMode::Vert ? glm::vec2(_size.x, 0.0f) : glm::vec2(0.0f, _size.y);
    return _isReversed ? -out : out;
}

void MainView::Show(float hiddenShare) {
    const bool wasActive = _active;
    _active = true;
    _content = _fullView->GetActiveOnMainWidgets();
    _animation.Start(_hiddenShare, hiddenShare, _now, _animationDuration);
    // Moving in or out while already active does not snap the scroll position again.
    if (!wasActive) _snapping.OnBecameActive(_now, WidgetsLen());
}

void MainView::ShowFull() { Show(0.0f); }
void MainView::ShowMinimal() { Show(1.0f); }

void MainView::Hide() {
    _active = false;
    // The share stays where the slide stopped, and the next show starts from there.
    _animation.Stop();
}

void MainView::Tick(double realTime) {
    _now = realTime;
    if (!_active) return;
    if (_animation.IsRunning()) _hiddenShare = _animation.At(realTime);
    _snapping.Tick(realTime);
}

}  // namespace Tessel::DebugTool
