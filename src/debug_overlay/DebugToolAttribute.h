#pragma once
// The annotations that put a component's members into the developer overlay:
// DTButton on a method without arguments, DTToggle on a bool member or a method
// taking a bool, DTRange on a float member or a method taking a float. They are
// attached when the component registers its members:
//
//     members.Method("LoadNext", *this, &LevelSystem::LoadNext).With(DebugTool::DTButton("Next Level"));
//     members.Field("_speed", *this, &Mover::_speed).With(DebugTool::DTRange("Speed", 1, 0, 5, false,
//     "%.1f"));
//
// An empty description shows the member's own name. This header has no other
// dependency, so game code may use it whether or not the overlay is built in.
#include <string>
#include <utility>

#include "platform/Reflection.h"

namespace Tessel::DebugTool {

class DebugToolAttribute : public Platform::Attribute {
public:
    std::string Description;
    bool IsOnMain = true;

protected:
    DebugToolAttribute(std::string description, bool isOnMain)
        : Description(std::move(description)), IsOnMain(isOnMain) {}
};

class DTButton : public DebugToolAttribute {
public:
    explicit DTButton(std::string description = {}, bool isOnMain = true)
        : DebugToolAttribute(std::move(description), isOnMain) {}
};

class DTToggle : public DebugToolAttribute {
public:
    explicit DTToggle(std::string description = {}, bool defaultValue = false, bool isOnMain = true)
        : DebugToolAttribute(std::move(description), isOnMain), DefaultValue(defaultValue) {}
    bool DefaultValue = false;
};

class DTRange : public DebugToolAttribute {
public:
    // Values show with two decimals unless `format` (printf style) says otherwise.
    static constexpr const char* DEFAULT_FORMAT = "%.2f";

    explicit DTRange(std::string description = {}, float defaultValue = 0.0f, float min = 0.0f,
                     float max = 1.0f, bool isOnMain = true, std::string format = DEFAULT_FORMAT)
        : DebugToolAttribute(std::move(description), isOnMain),
          Min(min),
          Max(max),
          DefaultValue(defaultValue),
          Format(std::move(format)) {}
    float Min = 0.0f;
    float Max = 1.0f;
    float DefaultValue = 0.0f;
    std::string Format;
};

}  // namespace Tessel::DebugTool
