#pragma once
// The kinds of skin and how the store sells them. The numbers are part of the
// saved and authored data, so they never change.
#include <string_view>

enum class SkinType { Fighter = 0, Building = 1, Color = 2 };

enum class CostType { Soft = 0, Ads = 1 };

inline constexpr std::string_view ToString(SkinType type) {
    switch (type) {
        case SkinType::Fighter: return "Fighter";
        case SkinType::Building: return "Building";
        case SkinType::Color: return "Color";
    }
    return "Unknown";
}

inline constexpr std::string_view ToString(CostType type) { return type == CostType::Ads ? "Ads" : "Soft"; }

// The group tag that lists skins of a kind ("fighter", "building", "color").
inline constexpr std::string_view GroupOf(SkinType type) {
    switch (type) {
        case SkinType::Fighter: return "fighter";
        case SkinType::Building: return "building";
        case SkinType::Color: return "color";
    }
    return "";
}
