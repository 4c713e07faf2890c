/*
 * Registers the one live panel and funnels every request for a widget into its full view. The
 * static Create functions forward to the live instance's Add methods, and those all end in
 * CreateWidget(), which sets a widget up before handing it over. Awake() claims the instance and
 * looks up the sibling components; OnEnable() relies on those pointers and runs the set-up once.
 */
#include "debug_overlay/DebugTool.h"

#include <memory>

#include "debug_overlay/CommonBinder.h"
#include "debug_overlay/DebugToolAttributesLoader.h"
#include "debug_overlay/FullView.h"
#include "debug_overlay/Window.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Tessel::DebugTool {

namespace {
void WarnNotInitialized() { Platform::Log::Warning("DebugTool", DebugTool::NOT_INITIALIZED); }
}  // namespace

void DebugTool::CreateButton(std::function<void()> callback, std::string description, bool isOnMain) {
    // The cast to void drops the widget reference, so callers of the static functions get no
    // handle to the widget.
    if (DebugTool* tool = Instance())
        return void(tool->AddButton(std::move(callback), {std::move(description)}, isOnMain));
    WarnNotInitialized();
}

void DebugTool::CreateToggle(std::function<void(bool)> callback, std::string description, bool defaultValue,
                             bool isOnMain) {
    if (DebugTool* tool = Instance())
        return void(tool->AddToggle(std::move(callback), {std::move(description), defaultValue}, isOnMain));
    WarnNotInitialized();
}

void DebugTool::CreateRange(std::function<void(float)> callback, std::string description, float defaultValue,
                            float min, float max, bool isOnMain) {
    if (DebugTool* tool = Instance()) {
        // The number format is not a parameter here, so it stays at RangeInfo's own default.
        RangeInfo info;
        info.Description = std::move(description);
        info.DefaultValue = defaultValue;
        info.MinValue = min;
        info.MaxValue = max;
        return void(tool->AddRange(std::move(callback), info, isOnMain));
    }
    WarnNotInitialized();
}

void DebugTool::Awake() {
    if (DebugTool* other = Instance(); other && other != this) {
        LogError("Debug tool already exist! This one will be destroyed");
        // OnEnable() checks this flag, so a duplicate enabled before its destruction takes effect
        // binds nothing. It also never replaces `_instance`, and the first panel keeps working.
        _isDuplicate = true;
        GetEngine().Destroy(GetGameObject());
        return;
    }
    _instance.Reset(this);
    _window = GetComponent<Window>();
    _loader = GetComponent<DebugToolAttributesLoader>();
    _binder = GetComponent<CommonBinder>();
}

void DebugTool::OnEnable() {
    // Enabling the panel again must not add every widget a second time. Without a window there is
    // no full view to hold widgets, so set-up is left undone.
    if (_initialized || _isDuplicate || !_window) return;
    _initialized = true;
    // The loader and binder add widgets before the window is initialised, so the window's full
    // view must already be usable at this point.
    if (_loader) _loader->BindTools();
    if (_binder) _binder->Initialize();
    _window->Initialize();
}

// Needs the window found in Awake(); every Add method comes through here.
FullView& DebugTool::GetFullView() const { return _window->GetFullView(); }

// `Source` is either a plain callback or an EventList, so both overloads of each Add method share
// this one path.
template <class W, class Source, class Info>
W& DebugTool::CreateWidget(Source source, const Info& info, bool isOnMain) {
    auto widget = std::make_unique<W>();
    widget->Set(std::move(source), info);  // may throw: then nothing is listed
    // Taken before the move, which leaves `widget` empty. The object itself does not move, so the
    // reference holds for as long as the full view keeps the widget.
    W& made = *widget;
    GetFullView().AddWidget(std::move(widget), isOnMain);
    return made;
}

ButtonWidget& DebugTool::AddButton(std::function<void()> callback, const ButtonInfo& info, bool isOnMain) {
    return CreateWidget<ButtonWidget>(std::move(callback), info, isOnMain);
}
ButtonWidget& DebugTool::AddButton(EventList<> events, const ButtonInfo& info, bool isOnMain) {
    return CreateWidget<ButtonWidget>(std::move(events), info, isOnMain);
}
ToggleWidget& DebugTool::AddToggle(std::function<void(bool)> callback, const ToggleInfo& info,
                                   bool isOnMain) {
    return CreateWidget<ToggleWidget>(std::move(callback), info, isOnMain);
}
ToggleWidget& DebugTool::AddToggle(EventList<bool> events, const ToggleInfo& info, bool isOnMain) {
    return CreateWidget<ToggleWidget>(std::move(events), info, isOnMain);
}
RangeWidget& DebugTool::AddRange(std::function<void(float)> callback, const RangeInfo& info, bool isOnMain) {
    return CreateWidget<RangeWidget>(std::move(callback), info, isOnMain);
}
RangeWidget& DebugTool::AddRange(EventList<float> events, const RangeInfo& info, bool isOnMain) {
    return CreateWidget<RangeWidget>(std::move(events), info, isOnMain);
}

}  // namespace Tessel::DebugTool
