#pragma once
// The range a number read from outside (content, preferences, the command line)
// must fall in. Inclusive; `minimumExcluded` turns the lower end into "greater than".
#include <cmath>
#include <string>
#include <type_traits>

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
    // "1 to 1000", "above 0 to 10", "-1000000000 to 1000000000": for messages and help texts.
    std::string Text() const {
        return fmt::format("{}{} to {}", minimumExcluded ? "above " : "", Number(minimum), Number(maximum));
    }

private:
    // Whole floats without an exponent (1000000000, not 1e+09).
    static std::string Number(T value) {
        if constexpr (std::is_floating_point_v<T>)
            if (std::fabs(value) < 1e15 && std::trunc(value) == value)
                return fmt::format("{}", static_cast<long long>(value));
        return fmt::format("{}", value);
    }
};

}  // namespace Platform
