#pragma once
// The side a building or fighter belongs to. The values are stored in
// preferences and content files, so they never change.
#include <array>
#include <cstdint>
#include <string_view>

enum class PlayerType : std::uint8_t {
    Neutral = 0,
    First = 1,  // the human player
    Second = 2,
    Third = 3,
    Fourth = 4,
    Fifth = 5,
    Sixth = 6,
    Seventh = 7,
    Eighth = 8,
};

inline constexpr int PLAYER_TYPE_COUNT = 9;

inline constexpr int ToIndex(PlayerType side) { return static_cast<int>(side); }

// Every side, Neutral first, in value order.
inline constexpr std::array<PlayerType, PLAYER_TYPE_COUNT> ALL_PLAYER_TYPES = {
    PlayerType::Neutral, PlayerType::First,  PlayerType::Second,  PlayerType::Third, PlayerType::Fourth,
    PlayerType::Fifth,   PlayerType::Sixth,  PlayerType::Seventh, PlayerType::Eighth};

inline constexpr bool IsBot(PlayerType side) { return side >= PlayerType::Second && side <= PlayerType::Eighth; }

inline constexpr std::string_view ToString(PlayerType side) {
    constexpr std::array<std::string_view, PLAYER_TYPE_COUNT> names = {
        "Neutral", "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"};
    return names[ToIndex(side)];
}

// Parses a side name as written in content files ("First", "Second", ...);
// false when the name is unknown.
inline constexpr bool TryParsePlayerType(std::string_view name, PlayerType& side) {
    for (PlayerType candidate : ALL_PLAYER_TYPES)
        if (ToString(candidate) == name) {
            side = candidate;
            return true;
        }
    return false;
}
