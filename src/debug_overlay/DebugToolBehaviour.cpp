/*
 * Passes each message to the platform log under whatever ClassName() returns for the component
 * that logs it, one function for each level.
 */
#include "debug_overlay/DebugToolBehaviour.h"

#include "platform/Log.h"

namespace Tessel::DebugTool {

void DebugToolBehaviour::LogInfo(std::string_view message) const {
    Platform::Log::Info(ClassName(), message);
}
void DebugToolBehaviour::LogWarning(std::string_view message) const {
    Platform::Log::Warning(ClassName(), message);
}
void DebugToolBehaviour::LogError(std::string_view message) const {
    Platform::Log::Error(ClassName(), message);
}

}  // namespace Tessel::DebugTool
