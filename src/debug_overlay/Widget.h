#pragma once
// The overlay's widgets as plain state: a button, an on/off toggle and a slider,
// each with its label and the handlers it tells. The overlay draws them and calls
// Click and SetValue on input; everything a widget does is testable here.
//
// Set-up runs the handlers once where a control would (a toggle always tells its
// default); a handler that throws there fails the set-up, so the caller can drop
// the widget. Later failures (a member whose component is gone) are logged.
#include <functional>
#include <string>

#include "debug_overlay/WidgetInfo.h"

namespace Tessel::DebugTool {

enum class WidgetKind { Button, Toggle, Range };

class Widget {
public:
    virtual ~Widget() = default;
    virtual WidgetKind Kind() const = 0;
    const std::string& Description() const { return _descriptionText; }

protected:
    template <class... Args>
    void Tell(const EventList<Args...>& events, Args... args) const;

    std::string _descriptionText;
};

class ButtonWidget : public Widget {
public:
    WidgetKind Kind() const override { return WidgetKind::Button; }
    void Set(std::function<void()> callback, const ButtonInfo& info);
    // The button's click list becomes `events`.
    void Set(EventList<> events, const ButtonInfo& info);
    void Click() const;

private:
    EventList<> _button;
};

class ToggleWidget : public Widget {
public:
    WidgetKind Kind() const override { return WidgetKind::Toggle; }
    // Sets the toggle to the default and tells the handlers once.
    void Set(std::function<void(bool)> callback, const ToggleInfo& info);
    void Set(EventList<bool> events, const ToggleInfo& info);
    bool Value() const { return _value; }
    // Tells the handlers when the value changes.
    void SetValue(bool value);

private:
    EventList<bool> _toggle;
    bool _value = false;
};

class RangeWidget : public Widget {
public:
    WidgetKind Kind() const override { return WidgetKind::Range; }
    // Sets the limits and the slider to the default, and tells the handlers once.
    void Set(std::function<void(float)> callback, const RangeInfo& info);
    void Set(EventList<float> events, const RangeInfo& info);
    float Value() const { return _value; }
    float Min() const { return _min; }
    float Max() const { return _max; }
    // Clamped to the limits; tells the handlers when the value changes.
    void SetValue(float value);
    // printf style, one float conversion.
    const std::string& Format() const { return _format; }
    const std::string& ValueText() const { return _valueText; }
    const std::string& MinText() const { return _minText; }
    const std::string& MaxText() const { return _maxText; }

    // A printf format with exactly one float conversion and nothing else to fill.
    static bool IsFloatFormat(const std::string& format);

private:
    void Setup(const RangeInfo& info);
    std::string Text(float value) const;

    EventList<float> _slider;
    float _value = 0.0f;
    float _min = 0.0f;
    float _max = 1.0f;
    std::string _format = DTRange::DEFAULT_FORMAT;
    std::string _valueText, _minText, _maxText;
};

}  // namespace Tessel::DebugTool
