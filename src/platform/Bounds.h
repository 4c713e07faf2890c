#pragma once
// The range a number read from outside (content, preferences, the command line)
// must fall in. Inclusive; `minimumExcluded` turns the lower end into "greater than".
#include <string>

#include <fmt/format.h>

namespace Platform {

template <class T>
struct Bounds {
    T minimum;
    T maximum;
    bool minimumExcluded = false;

    bool Holds(T value) const {
        return (minimumExcluded ? value > minimum : value >= minimum) && value <= maximum;
    }
    // "1 to 1000", "above 0 to 10": for messages and help texts.
    std::string Text() const { return fmt::format("{}{} to {}", minimumExcluded ? "above " : "", minimum, maximum); }
};

}  // namespace Platform
