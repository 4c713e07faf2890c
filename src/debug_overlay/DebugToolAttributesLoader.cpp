/*
 * Scans the live components for annotated members and adds a widget for each to the DebugTool on
 * the loader's own object. BindTools() walks the scenes through Visit() and passes each active
 * component to Bind(), which has it register its members and offers them to BindButton(),
 * BindRange() and BindToggle(). Those check the member's types and wrap it in a callback. A
 * standard exception while a widget is being made is logged for that member, and the scan goes on.
 */
#include "debug_overlay/DebugToolAttributesLoader.h"

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <typeindex>
#include <vector>

#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DebugToolAttribute.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/Scene.h"

namespace Tessel::DebugTool {

namespace {

using Platform::MemberKind;
using Platform::ReflectedMember;

// Goes depth first: an object's own components come before those of its children, so widgets
// follow the hierarchy's order.
void Visit(Platform::GameObject& object, const std::function<void(Platform::Component&)>& visit) {
    // Returning here skips the children as well, so nothing below an inactive or dying object is
    // scanned.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    // A copy: binding may add components (it never should, but the scan must not break).
    std::vector<Platform::Component*> components;
    for (const auto& component : object.Components()) components.push_back(component.get());
    // The state is tested just before each visit, not when the list is built, so a component
    // disabled by an earlier visit is passed over.
    for (Platform::Component* component : components)
        if (component->IsActiveAndEnabled() && !component->IsDestroying()) visit(*component);
    for (Platform::Transform* child : object.GetTransform().Children()) Visit(child->GetGameObject(), visit);
}

std::string Describe(const ReflectedMember& member, const DebugToolAttribute& attribute) {
    return attribute.Description.empty() ? member.Name() : attribute.Description;
}

// The types a method must take or a member must hold for a widget kind.
void RequireTypes(const ReflectedMember& member, const std::vector<std::type_index>& wanted,
                  const char* widget) {
    // Number, order and exact types must all match, with no conversion: a DTRange on an int or
    // double member fails, and so does a DTButton on a method with a parameter.
    if (member.Types() == wanted) return;
    std::string taken;
    for (const auto& type : member.Types()) taken += (taken.empty() ? "" : ", ") + Platform::TypeName(type);
    std::string needed;
    for (const auto& type : wanted) needed += (needed.empty() ? "" : ", ") + Platform::TypeName(type);
    // An empty list would leave a hole in the message. For a button on a method taking a bool it
    // reads much like "a button needs nothing, the member has bool".
    if (taken.empty()) taken = "nothing";
    if (needed.empty()) needed = "nothing";
    throw Platform::MemberError(fmt::format("a {} needs {}, the member has {}", widget, needed, taken));
}

}  // namespace

// Null when the object has no DebugTool; the Bind methods then add nothing and report nothing.
DebugTool* DebugToolAttributesLoader::Tool() { return GetComponent<DebugTool>(); }

void DebugToolAttributesLoader::BindTools() {
    // The loaded scenes, then what survives scene loads.
    std::vector<Platform::Scene*> scenes = GetEngine().Scenes().LoadedScenes();
    // `scenes` is a local copy, so adding the persistent scene does not touch the engine's own
    // list.
    scenes.push_back(&GetEngine().Scenes().PersistentScene());
    for (Platform::Scene* scene : scenes)
        for (Platform::GameObject* root : scene->Roots())
            Visit(*root, [this](Platform::Component& c) { Bind(c); });
}

void DebugToolAttributesLoader::Bind(Platform::Component& component) {
    // The registry lives only for this call, which is why the callbacks made below hold copies of
    // the members and not references.
    Platform::MemberRegistry registry(component.GetLifetime());
    component.RegisterMembers(registry);
    if (registry.Members().empty()) return;
    const std::string type = component.ClassName();
    // Buttons are made from methods alone; a DTButton on a field or property is passed over
    // without a report.
    for (const auto& member : registry.Members())
        if (member.Kind() == MemberKind::Method) BindButton(member, type);
    // One pass per kind puts methods first, then fields, then properties, each in the registry's
    // order. If field A is registered before method B and both have a DTRange, B's slider is added
    // first. Toggles below follow the same rule.
    for (MemberKind kind : {MemberKind::Method, MemberKind::Field, MemberKind::Property})
        for (const auto& member : registry.Members())
            if (member.Kind() == kind) BindRange(member, type);
    for (MemberKind kind : {MemberKind::Method, MemberKind::Field, MemberKind::Property})
        for (const auto& member : registry.Members())
            if (member.Kind() == kind) BindToggle(member, type);
}

void DebugToolAttributesLoader::ReportFailure(const ReflectedMember& member, const std::string& type,
                                              const std::string& error) {
    switch (member.Kind()) {
        case MemberKind::Method:
            LogError(fmt::format("Exception in method: '{}' of '{}. {}'", member.Name(), type, error));
            break;
        case MemberKind::Field:
            LogError(fmt::format("Exception in field: '{}' of '{}'. {}", member.Name(), type, error));
            break;
        case MemberKind::Property:
            LogError(fmt::format("Exception in property: '{}' of '{}'. {}", member.Name(), type, error));
            break;
    }
}

void DebugToolAttributesLoader::BindButton(const ReflectedMember& member, const std::string& type) {
    const DTButton* attribute = member.GetAttribute<DTButton>();
    DebugTool* tool = Tool();
    if (!attribute || !tool) return;
    // Both a type mismatch and a failure inside AddButton() end up in the handler, so one bad
    // member does not stop the scan.
    try {
        RequireTypes(member, {}, "button");
        tool->AddButton([copy = member] { copy.Invoke({}); }, {Describe(member, *attribute)},
                        attribute->IsOnMain);
    } catch (const std::exception& error) {
        ReportFailure(member, type, error.what());
    }
}

// A range or a toggle: a method that takes the value, or a member that holds it.
template <class Value, class Info, class Add>
void DebugToolAttributesLoader::BindValue(const ReflectedMember& member, const std::string& type,
                                          const char* widget, const Info& info, Add add) {
    try {
        // Checked before the callback is built, so a wrong type shows up in the log at set-up and
        // not when the widget is first used.
        RequireTypes(member, {typeid(Value)}, widget);
        // The two lambdas below have different types; std::function gives them one type to pass
        // on. A method is called with the value, while a field or property is written.
        std::function<void(Value)> callback;
        if (member.Kind() == MemberKind::Method)
            callback = [copy = member](Value value) { copy.Invoke({value}); };
        else
            callback = [copy = member](Value value) { copy.SetValue(value); };
        add(std::move(callback), info);
    } catch (const std::exception& error) {
        ReportFailure(member, type, error.what());
    }
}

void DebugToolAttributesLoader::BindRange(const ReflectedMember& member, const std::string& type) {
    const DTRange* attribute = member.GetAttribute<DTRange>();
    DebugTool* tool = Tool();
    if (!attribute || !tool) return;
    RangeInfo info;
    info.Description = Describe(member, *attribute);
    // The starting value comes from the annotation; the member's current value is not read.
    info.DefaultValue = attribute->DefaultValue;
    info.MinValue = attribute->Min;
    info.MaxValue = attribute->Max;
    info.Format = attribute->Format;
    // The type is spelled out because `Value` cannot be deduced from the arguments. Capturing by
    // reference works since BindValue() calls the lambda before it returns.
    BindValue<float>(member, type, "range", info,
                     [&](std::function<void(float)> callback, const RangeInfo& i) {
                         tool->AddRange(std::move(callback), i, attribute->IsOnMain);
                     });
}

void DebugToolAttributesLoader::BindToggle(const ReflectedMember& member, const std::string& type) {
    const DTToggle* attribute = member.GetAttribute<DTToggle>();
    DebugTool* tool = Tool();
    if (!attribute || !tool) return;
    // With an empty description in the annotation, the toggle is labelled with the member's own
    // name.
    const ToggleInfo info{Describe(member, *attribute), attribute->DefaultValue};
    BindValue<bool>(member, type, "toggle", info,
                    [&](std::function<void(bool)> callback, const ToggleInfo& i) {
                        tool->AddToggle(std::move(callback), i, attribute->IsOnMain);
                    });
}

}  // namespace Tessel::DebugTool
