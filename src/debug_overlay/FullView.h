#pragma once
// The full-screen view: every widget with its pin switch, tabs of further panels
// and the overlay's own settings. It scales in from its current size when shown
// and out to nothing (then goes inactive) when minimised or hidden.
#include <memory>
#include <string>
#include <vector>

#include "debug_overlay/View.h"
#include "debug_overlay/WidgetWrapper.h"

namespace Tessel::DebugTool {

class FullView : public View {
public:
    static constexpr float DEFAULT_ANIMATION_DURATION = 0.1f;  // s

    // `panels` are the tab names; the first is open at creation.
    explicit FullView(std::vector<std::string> panels, float animationDuration = DEFAULT_ANIMATION_DURATION);

    WidgetWrapper& AddWidget(std::unique_ptr<Widget> widget, bool isOnMain);
    // Every wrapper, in the order the widgets were added.
    const std::vector<std::unique_ptr<WidgetWrapper>>& Wrappers() const { return _wrappers; }
    // The pinned widgets, in list order.
    std::vector<Widget*> GetActiveOnMainWidgets() const;

    // Opens the panel of that name (none is open when no tab has it) and remembers it.
    void SwitchPanel(const std::string& panelName);
    const std::string& CurrentPanel() const { return _current; }
    const std::vector<std::string>& Panels() const { return _panels; }

    int WidgetsLen() const override { return static_cast<int>(_wrappers.size()); }
    void ShowFull() override;
    void ShowMinimal() override { ScaleOut(); }
    void Hide() override { ScaleOut(); }
    void Tick(double realTime) override;
    float Scale() const { return _scale; }

private:
    void ScaleOut();

    std::vector<std::unique_ptr<WidgetWrapper>> _wrappers;
    std::vector<std::string> _panels;
    std::string _current;
    float _animationDuration;
    float _scale = 0.0f;
    Slide<float> _animation;
    bool _closing = false;
    double _now = 0.0;
};

}  // namespace Tessel::DebugTool
