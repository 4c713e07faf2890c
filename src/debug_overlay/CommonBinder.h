#pragma once
// Lists of widgets set up with the scene (on the debug tool's object): every
// button, then every range, then every toggle is added when the tool starts,
// with the handlers of its record.
#include <vector>

#include "debug_overlay/DebugToolBehaviour.h"
#include "debug_overlay/WidgetInfo.h"

namespace Tessel::DebugTool {

class DebugTool;

class CommonBinder : public DebugToolBehaviour {
public:
    void SetButtons(std::vector<ButtonBinderInfo> buttons) { _buttons = std::move(buttons); }
    void SetToggles(std::vector<ToggleBinderInfo> toggles) { _toggles = std::move(toggles); }
    void SetRanges(std::vector<RangeBinderInfo> ranges) { _ranges = std::move(ranges); }

    void Initialize();
    void BindButton(const ButtonBinderInfo& info);
    void BindToggle(const ToggleBinderInfo& info);
    void BindRange(const RangeBinderInfo& info);

private:
    template <class Info, class Add>
    void Bind(const Info& info, Add add);

    std::vector<ButtonBinderInfo> _buttons;
    std::vector<ToggleBinderInfo> _toggles;
    std::vector<RangeBinderInfo> _ranges;
};

}  // namespace Tessel::DebugTool
