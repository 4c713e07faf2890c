#pragma once
// Assembles the debug tool's object: its window, the member scan, the common
// binder (filled by `configure` before anything wakes), the wipe button, the
// monitor settings and the tool itself, which initialises them all when it
// first becomes active.
#include <functional>

namespace Platform {
class Scene;
}

namespace Tessel::DebugTool {

class CommonBinder;
class DebugTool;

class DebugToolRig {
public:
    static constexpr const char* OBJECT_NAME = "DebugTool";

    DebugToolRig() = delete;
    static DebugTool& Create(Platform::Scene& scene,
                             const std::function<void(CommonBinder&)>& configure = {});
};

}  // namespace Tessel::DebugTool
