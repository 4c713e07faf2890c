#pragma once
// One row of the full view: a widget with its pin switch, which says whether the
// widget also sits on the main bar.
#include <memory>

#include "debug_overlay/Widget.h"

namespace Tessel::DebugTool {

class WidgetWrapper {
public:
    WidgetWrapper(std::unique_ptr<Widget> widget, bool isOnMain)
        : _widget(std::move(widget)), _isOnMain(isOnMain) {}

    Widget& GetWidget() const { return *_widget; }
    bool IsOnMain() const { return _isOnMain; }
    void SetIsOnMain(bool value) { _isOnMain = value; }
    // The pin switch was flipped.
    void OnToggleClick(bool value) { SetIsOnMain(value); }

private:
    std::unique_ptr<Widget> _widget;
    bool _isOnMain;
};

}  // namespace Tessel::DebugTool
