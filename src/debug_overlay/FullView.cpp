/*
 * Owns the widget wrappers and runs the scale animation of the full view. ShowFull and ScaleOut
 * only start a slide from the current scale; Tick moves the scale and makes the view inactive once
 * a closing slide has ended. Slides start at the time of the last Tick.
 */
#include "debug_overlay/FullView.h"

namespace Tessel::DebugTool {

FullView::FullView(std::vector<std::string> panels, float animationDuration)
    : _panels(std::move(panels)), _animationDuration(animationDuration) {
    if (!_panels.empty()) _current = _panels.front();
}

WidgetWrapper& FullView::AddWidget(std::unique_ptr<Widget> widget, bool isOnMain) {
    return *_wrappers.emplace_back(std::make_unique<WidgetWrapper>(std::move(widget), isOnMain));
}

std::vector<Widget*> FullView::GetActiveOnMainWidgets() const {
    std::vector<Widget*> pinned;
    for (const auto& wrapper : _wrappers)
        if (wrapper->IsOnMain()) pinned.push_back(&wrapper->GetWidget());
    return pinned;
}

void FullView::SwitchPanel(const std::string& panelName) { _current = panelName; }

void FullView::ShowFull() {
    _active = true;
    // Cancels a closing under way; otherwise Tick would deactivate the view when the opening slide
    // ends.
    _closing = false;
    _animation.Start(_scale, 1.0f, _now, _animationDuration);
}

void FullView::ScaleOut() {
    if (!_active) return;
    _closing = true;
    _animation.Start(_scale, 0.0f, _now, _animationDuration);
}

void FullView::Tick(double realTime) {
    _now = realTime;
    if (!_animation.IsRunning()) return;
    _scale = _animation.At(realTime);
    // At clears the running flag when time is up, so this holds in the same tick that reaches
    // scale 0.
    if (_closing && !_animation.IsRunning()) {
        _closing = false;
        _active = false;
    }
}

}  // namespace Tessel::DebugTool
