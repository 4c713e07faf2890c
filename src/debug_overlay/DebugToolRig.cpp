/*
 * Builds the overlay's object one component at a time inside a single build scope and returns the
 * tool, which is added last.
 */
#include "debug_overlay/DebugToolRig.h"

#include "debug_overlay/CommonBinder.h"
#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DebugToolAttributesLoader.h"
#include "debug_overlay/MonitorBridge.h"
#include "debug_overlay/Window.h"
#include "debug_overlay/WipeAllDataAndQuit.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace Tessel::DebugTool {

DebugTool& DebugToolRig::Create(Platform::Scene& scene, const std::function<void(CommonBinder&)>& configure) {
    // Stays open until the return, so configure has filled the binder before the components wake.
    Platform::BuildScope build(scene.GetEngine());
    Platform::GameObject& object = scene.CreateGameObject(OBJECT_NAME);
    object.AddComponent<Window>();
    object.AddComponent<DebugToolAttributesLoader>();
    CommonBinder& binder = object.AddComponent<CommonBinder>();
    // Calling an empty std::function would throw, and the default argument is empty.
    if (configure) configure(binder);
    object.AddComponent<WipeAllDataAndQuit>();
    object.AddComponent<MonitorBridge>();
    return object.AddComponent<DebugTool>();
}

}  // namespace Tessel::DebugTool
