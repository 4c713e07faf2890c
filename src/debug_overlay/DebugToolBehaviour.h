#pragma once
// The base of the overlay's components: log lines "[{0}] {1}" with the class
// name, at info, warning or error level.
#include <string_view>

#include "platform/Component.h"

namespace Tessel::DebugTool {

class DebugToolBehaviour : public Platform::Component {
protected:
    void LogInfo(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;
};

}  // namespace Tessel::DebugTool
