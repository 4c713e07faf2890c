#pragma once
// What a bot's move does. Only Wait and Move are ever generated; the others keep
// their values because decisions are converted by number.
#include <string_view>

namespace Tessel::Bot::V3 {

enum class DecisionType {
    Upgrade = 0,
    MakeTower = 1,
    MakeBuilding = 2,
    Wait = 3,
    Move = 4,
};

inline constexpr std::string_view ToString(DecisionType type) {
    switch (type) {
        case DecisionType::Upgrade: return "Upgrade";
        case DecisionType::MakeTower: return "MakeTower";
        case DecisionType::MakeBuilding: return "MakeBuilding";
        case DecisionType::Wait: return "Wait";
        case DecisionType::Move: return "Move";
    }
    return "Unknown";
}

}  // namespace Tessel::Bot::V3
