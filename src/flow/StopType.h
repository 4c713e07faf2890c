#pragma once
// How a battle ended. The values are reported to the bots and the screens, so
// they never change.
#include <cstdint>
#include <initializer_list>
#include <string_view>

enum class StopType : std::uint8_t {
    Win = 0,
    Lose = 1,
    Break = 2,  // the player left the battle
};

inline constexpr std::string_view ToString(StopType type) {
    switch (type) {
        case StopType::Win:
            return "Win";
        case StopType::Lose:
            return "Lose";
        case StopType::Break:
            return "Break";
    }
    return "Break";
}

// Parses a stop type's name; false when the name is unknown.
inline constexpr bool TryParseStopType(std::string_view name, StopType& type) {
    for (StopType candidate : {StopType::Win, StopType::Lose, StopType::Break})
        if (ToString(candidate) == name) {
            type = candidate;
            return true;
        }
    return false;
}
