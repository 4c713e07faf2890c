/*
 * Turns the stored button, range and toggle records into widgets on the DebugTool of the same
 * object. All three kinds pass through Bind(), which finds the tool and catches standard
 * exceptions, so one failing record is logged and the rest are still tried.
 */
#include "debug_overlay/CommonBinder.h"

#include <exception>

#include "debug_overlay/DebugTool.h"
#include "platform/GameObject.h"

namespace Tessel::DebugTool {

void CommonBinder::Initialize() {
    for (const auto& info : _buttons) BindButton(info);
    for (const auto& info : _ranges) BindRange(info);
    for (const auto& info : _toggles) BindToggle(info);
}

template <class Info, class Add>
void CommonBinder::Bind(const Info& info, Add add) {
    DebugTool* tool = GetComponent<DebugTool>();
    if (!tool) {
        // The tool is looked up per record, so without one each record gets its own warning.
        LogWarning("No debug tool on this object; '" + info.Info.Description + "' is not added");
        return;
    }
    try {
        add(*tool);
    } catch (const std::exception& error) {
        LogError("'" + info.Info.Description + "': " + error.what());
    }
}

void CommonBinder::BindButton(const ButtonBinderInfo& info) {
    // Capturing `info` by reference is enough because Bind() calls the lambda before it returns.
    Bind(info, [&info](DebugTool& tool) { tool.AddButton(info.Events, info.Info, info.IsOnMain); });
}

void CommonBinder::BindToggle(const ToggleBinderInfo& info) {
    Bind(info, [&info](DebugTool& tool) { tool.AddToggle(info.Events, info.Info, info.IsOnMain); });
}

void CommonBinder::BindRange(const RangeBinderInfo& info) {
    Bind(info, [&info](DebugTool& tool) { tool.AddRange(info.Events, info.Info, info.IsOnMain); });
}

}  // namespace Tessel::DebugTool
