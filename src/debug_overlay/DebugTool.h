#pragma once
// The developer panel's hub: it owns every widget (through the full view) and
// lets any code add buttons, toggles and sliders. One lives at a time; a second
// one reports itself and is destroyed. When it first becomes active it scans the
// live components for annotated members, adds the common binder's lists and
// initialises the window, in that order.
#include <functional>
#include <string>

#include "debug_overlay/DebugToolBehaviour.h"
#include "debug_overlay/Widget.h"
#include "debug_overlay/WidgetInfo.h"
#include "platform/Ref.h"

namespace Tessel::DebugTool {

class CommonBinder;
class DebugToolAttributesLoader;
class FullView;
class Window;

class DebugTool : public DebugToolBehaviour {
public:
    static constexpr const char* NOT_INITIALIZED = "Not initialized";

    // The live panel, or null.
    static DebugTool* Instance() { return _instance.Get(); }

    // Without a live panel these warn and do nothing.
    static void CreateButton(std::function<void()> callback, std::string description, bool isOnMain = true);
    static void CreateToggle(std::function<void(bool)> callback, std::string description,
                             bool defaultValue = false, bool isOnMain = true);
    static void CreateRange(std::function<void(float)> callback, std::string description,
                            float defaultValue = 0.0f, float min = 0.0f, float max = 1.0f,
                            bool isOnMain = true);

    // A widget whose set-up fails (a handler throws) is not added, and the error goes on to the caller.
    ButtonWidget& AddButton(std::function<void()> callback, const ButtonInfo& info, bool isOnMain);
    ButtonWidget& AddButton(EventList<> events, const ButtonInfo& info, bool isOnMain);
    ToggleWidget& AddToggle(std::function<void(bool)> callback, const ToggleInfo& info, bool isOnMain);
    ToggleWidget& AddToggle(EventList<bool> events, const ToggleInfo& info, bool isOnMain);
    RangeWidget& AddRange(std::function<void(float)> callback, const RangeInfo& info, bool isOnMain);
    RangeWidget& AddRange(EventList<float> events, const RangeInfo& info, bool isOnMain);

    Window& GetWindow() const { return *_window; }
    FullView& GetFullView() const;
    // The scan, the binders and the window have run.
    bool IsInitialized() const { return _initialized; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    template <class W, class Source, class Info>
    W& CreateWidget(Source source, const Info& info, bool isOnMain);

    Window* _window = nullptr;
    DebugToolAttributesLoader* _loader = nullptr;
    CommonBinder* _binder = nullptr;
    bool _initialized = false;
    bool _isDuplicate = false;

    static inline Platform::Ref<DebugTool> _instance;
};

}  // namespace Tessel::DebugTool
