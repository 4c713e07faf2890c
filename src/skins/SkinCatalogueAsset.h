#pragma once
// The authored skin catalogue (content/skins/catalogue.json): every skin in display
// order, the default selection (one id per kind) and the neutral side's colour.
// Read-only once made; the skin system and manager work on copies.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "skins/SkinKinds.h"

struct SkinCatalogueAsset {
    static constexpr std::string_view REFERENCE = "skins/catalogue.json";

    std::vector<std::shared_ptr<const TesselSkin>> SkinReferences;
    std::vector<std::string> SkinByDefault;
    std::shared_ptr<const ColorSkin> NeutralColor;

    // Builds the catalogue from its JSON object. Every problem is added to `problems`
    // naming `file` and the field; a broken record is skipped, the rest kept.
    static SkinCatalogueAsset FromJson(const nlohmann::json& object, const std::string& file,
                                       std::vector<std::string>& problems);

    // Parses "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
    static bool ParseColor(const std::string& text, glm::vec4& color);
};
