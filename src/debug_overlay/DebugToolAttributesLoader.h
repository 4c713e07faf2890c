#pragma once
// Finds the members the live components annotated (DTButton, DTRange, DTToggle)
// and adds a widget for each to the debug tool of its object. Components are
// visited in the engine's order (scenes, then roots, then children depth first),
// and within a component buttons, then ranges, then toggles, each kind methods
// first, then fields, then properties. A member that cannot be bound is logged
// and skipped; the scan goes on.
#include <string>

#include "debug_overlay/DebugToolBehaviour.h"

namespace Platform {
class ReflectedMember;
}

namespace Tessel::DebugTool {

class DebugTool;

class DebugToolAttributesLoader : public DebugToolBehaviour {
public:
    // Scans again (components made since the last scan are found too).
    void Initialize() { BindTools(); }
    void BindTools();
    // The widgets of one component's members.
    void Bind(Platform::Component& component);

private:
    void BindButton(const Platform::ReflectedMember& member, const std::string& type);
    void BindRange(const Platform::ReflectedMember& member, const std::string& type);
    void BindToggle(const Platform::ReflectedMember& member, const std::string& type);
    template <class Value, class Info, class Add>
    void BindValue(const Platform::ReflectedMember& member, const std::string& type, const char* widget,
                   const Info& info, Add add);
    void ReportFailure(const Platform::ReflectedMember& member, const std::string& type,
                       const std::string& error);
    DebugTool* Tool();
};

}  // namespace Tessel::DebugTool
