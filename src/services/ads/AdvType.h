#pragma once
#include <optional>
#include <string_view>

namespace Tessel::Advertisement {

// The key of an ad network adapter. AdsKit has no adapter; it is only a possible key.
enum class AdvType { Applovin = 0, AdsKit = 1, Empty = 2 };

constexpr std::string_view AdvTypeName(AdvType type) {
    switch (type) {
        case AdvType::Applovin: return "Applovin";
        case AdvType::AdsKit: return "AdsKit";
        case AdvType::Empty: return "Empty";
    }
    return "?";
}

constexpr std::optional<AdvType> ParseAdvType(std::string_view name) {
    for (AdvType type : {AdvType::Applovin, AdvType::AdsKit, AdvType::Empty})
        if (AdvTypeName(type) == name) return type;
    return std::nullopt;
}

}  // namespace Tessel::Advertisement
