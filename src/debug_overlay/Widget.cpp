/*
 * Keeps the text, value and handlers of the overlay's controls and passes input on to the
 * handlers. There are two routes to a handler. Set on a toggle or slider calls it directly, so an
 * exception reaches whoever is setting up the widget, while Click and SetValue go through Tell,
 * which logs the exception and carries on. The callback overloads wrap their one function in a
 * list and hand it to the list overloads.
 */
#include "debug_overlay/Widget.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/Log.h"

namespace Tessel::DebugTool {

namespace {
constexpr const char* COMPONENT = "DebugTool";
}

// The template body lives here, not in the header, so a subclass in another source file cannot
// instantiate it for new argument types.
template <class... Args>
void Widget::Tell(const EventList<Args...>& events, Args... args) const {
    for (const auto& handler : events) {
        // Calling an empty std::function would throw std::bad_function_call and log an error for a
        // handler that was simply left unset.
        if (!handler) continue;
        // The try sits inside the loop, so a handler that throws a std::exception does not keep
        // the later ones from running.
        try {
            handler(args...);
        } catch (const std::exception& error) {
            Platform::Log::Error(COMPONENT, "'" + _descriptionText + "': " + error.what());
        }
    }
}

void ButtonWidget::Set(std::function<void()> callback, const ButtonInfo& info) {
    Set(EventList<>{std::move(callback)}, info);
}

void ButtonWidget::Set(EventList<> events, const ButtonInfo& info) {
    _button = std::move(events);
    _descriptionText = info.Description;
}

void ButtonWidget::Click() const { Tell(_button); }

void ToggleWidget::Set(std::function<void(bool)> callback, const ToggleInfo& info) {
    Set(EventList<bool>{std::move(callback)}, info);
}

void ToggleWidget::Set(EventList<bool> events, const ToggleInfo& info) {
    _toggle = std::move(events);
    _descriptionText = info.Description;
    _value = info.DefaultValue;
    // Unguarded: a handler that cannot take the value fails the set-up.
    for (const auto& handler : _toggle)
        if (handler) handler(_value);
}

void ToggleWidget::SetValue(bool value) {
    if (value == _value) return;
    // Stored before the handlers run: one that calls SetValue again with the same value returns at
    // the check above instead of recursing.
    _value = value;
    Tell(_toggle, value);
}

void RangeWidget::Set(std::function<void(float)> callback, const RangeInfo& info) {
    Set(EventList<float>{std::move(callback)}, info);
}

void RangeWidget::Set(EventList<float> events, const RangeInfo& info) {
    _slider = std::move(events);
    Setup(info);
    for (const auto& handler : _slider)
        if (handler) handler(_value);
}

void RangeWidget::Setup(const RangeInfo& info) {
    _descriptionText = info.Description;
    // Text passes this string to snprintf with a single double, so a format asking for anything
    // else must be replaced before the first Text call below.
    _format = IsFloatFormat(info.Format) ? info.Format : DTRange::DEFAULT_FORMAT;
    // Limits given the wrong way round are swapped, so 10 and 2 become 2 to 10; std::clamp
    // requires the lower one first.
    _min = std::min(info.MinValue, info.MaxValue);
    _max = std::max(info.MinValue, info.MaxValue);
    _minText = Text(_min);
    _maxText = Text(_max);
    _value = std::clamp(info.DefaultValue, _min, _max);
    _valueText = Text(_value);
}

void RangeWidget::SetValue(float value) {
    value = std::clamp(value, _min, _max);
    if (value == _value) return;
    _value = value;
    _valueText = Text(value);
    Tell(_slider, value);
}

std::string RangeWidget::Text(float value) const {
    // Longer output is cut to 63 characters, as snprintf keeps the last byte for the terminator.
    char text[64];
    std::snprintf(text, sizeof text, _format.c_str(), static_cast<double>(value));
    return text;
}

bool RangeWidget::IsFloatFormat(const std::string& format) {
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // "%%" prints a percent sign and takes no argument, so "%.1f%%" counts one conversion and
        // passes.
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        }
        // Widths and precisions given as "*" end here too, since they would read an extra
        // argument, as do "%d" and "%s".
        if (i >= format.size() || std::string_view("fFeEgG").find(format[i]) == std::string_view::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace Tessel::DebugTool
