#pragma once
// What a widget shows and whom it tells. An event list is the list of handlers
// set up with a control (the scene's way), as opposed to one callback in code.
#include <functional>
#include <string>
#include <vector>

#include "debug_overlay/DebugToolAttribute.h"

namespace Tessel::DebugTool {

template <class... Args>
using EventList = std::vector<std::function<void(Args...)>>;

struct ButtonInfo {
    std::string Description;
};

struct ToggleInfo {
    std::string Description;
    bool DefaultValue = false;
};

struct RangeInfo {
    std::string Description;
    float DefaultValue = 0.0f;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    std::string Format = DTRange::DEFAULT_FORMAT;
};

struct ButtonBinderInfo {
    EventList<> Events;
    ButtonInfo Info;
    bool IsOnMain = true;
};

struct ToggleBinderInfo {
    EventList<bool> Events;
    ToggleInfo Info;
    bool IsOnMain = true;
};

struct RangeBinderInfo {
    EventList<float> Events;
    RangeInfo Info;
    bool IsOnMain = true;
};

}  // namespace Tessel::DebugTool
