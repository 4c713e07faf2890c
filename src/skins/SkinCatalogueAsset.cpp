/*
 * Turns the catalogue JSON into shared skin records and checks it on the way. FromJson walks the
 * "skins" array through the Reader, which builds one record at a time and returns null for one
 * that cannot be used. The defaults are resolved next, so they can name only skins that were kept.
 * The neutral colour goes through the same record reader but stays out of the skin list. Problems
 * are collected, not thrown, so one pass reports as many as it can.
 */
#include "skins/SkinCatalogueAsset.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/ContentReader.h"
#include "platform/JsonText.h"

namespace {

using nlohmann::json;

constexpr int MAX_WHOLE = 10'000'000;
constexpr float MAX_WEIGHT = 1'000'000.0f;

struct Reader : Platform::ContentReader {
    using ContentReader::ContentReader;

    // Optional member of a type; a wrong type is reported and the fallback kept.
    template <class T>
    T Get(const json& record, const std::string& field, const char* key, T fallback) {
        auto it = record.find(key);
        if (it == record.end()) return fallback;
        // The conversion is itself the type test: a text where a bool is asked for throws, and the
        // catch turns that into a problem plus the fallback.
        try {
            return it->get<T>();
        } catch (const json::exception&) {
            Problem(fmt::format("{}.{}", field, key), fmt::format("wrong type ({})", it->type_name()));
            return fallback;
        }
    }

    // Prices and unlock levels: whole numbers the currency and the level counter can hold.
    int Whole(const json& record, const std::string& field, const char* key) {
        const auto say = [](const json& value) {
            return fmt::format("{} is not a whole number from 0 to {}; using 0", Platform::QuoteJson(value), MAX_WHOLE);
        };
        // An empty result from Int becomes 0, the value that the message announces.
        return Int(record, key, fmt::format("{}.{}", field, key), say, {0, MAX_WHOLE}).value_or(0);
    }
    float Weight(const json& record, const std::string& field, const char* key, float fallback) {
        const auto say = [fallback](const json& value) {
            return fmt::format("{} is not a number from 0 to {}; using {}", Platform::QuoteJson(value), MAX_WEIGHT,
                               fallback);
        };
        // The fallback is captured by the message too, so the text names the same number that is
        // returned here.
        return Float(record, key, fmt::format("{}.{}", field, key), say, {0.0f, MAX_WEIGHT}).value_or(fallback);
    }

    // Accepts either a bare colour text or an object with colour and material. The colour is
    // parsed even when a material is used, so an object needs a valid colour in both cases. On
    // failure the palette may already hold the material fields, which is harmless because the
    // caller then drops the whole record.
    bool ReadPaletteEntry(const json& entry, const std::string& field, Palette& palette) {
        std::string colour;
        if (entry.is_string()) {
            colour = entry.get<std::string>();
        } else if (entry.is_object()) {
            colour = Get<std::string>(entry, field, "color", "");
            palette.Material = Get<std::string>(entry, field, "material", "");
            palette.UseMaterial = Get<bool>(entry, field, "useMaterial", false);
            // The flag alone is not enough: the renderer would be told to use a material with no
            // name.
            if (palette.UseMaterial && palette.Material.empty()) {
                Problem(field, "useMaterial without a material");
                return false;
            }
        } else {
            Problem(field, "expected a colour text or an object");
            return false;
        }
        if (!SkinCatalogueAsset::ParseColor(colour, palette.Color)) {
            Problem(field, fmt::format("{} is not a colour (#RRGGBB or #RRGGBBAA)", Platform::QuoteText(colour)));
            return false;
        }
        return true;
    }

    // Fills the palette through the pointers from Entries(), pairing them by index with
    // ENTRY_NAMES. Both lists must keep the same order, or a colour read under one name lands in
    // another part.
    bool ReadPalette(const json& record, const std::string& field, ColorPalette& palette) {
        auto it = record.find("palette");
        if (it == record.end() || !it->is_object()) {
            Problem(field + ".palette", "missing or not an object");
            return false;
        }
        bool ok = true;
        auto entries = palette.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string name = ColorPalette::ENTRY_NAMES[i];
            auto entry = it->find(name);
            if (entry == it->end()) {
                Problem(fmt::format("{}.palette.{}", field, name), "missing");
                ok = false;
                continue;
            }
            // The entry is read before ok is tested. With the operands swapped, the first bad
            // entry would stop the later ones from being checked and reported.
            ok = ReadPaletteEntry(*entry, fmt::format("{}.palette.{}", field, name), *entries[i]) && ok;
        }
        return ok;
    }

    // Picks the concrete class from the "kind" text and fills only what is special to that class;
    // ReadSkin adds the shared fields. A null result means the problem has been reported and the
    // record must be dropped.
    std::shared_ptr<TesselSkin> MakeKind(const json& record, const std::string& field) {
        const std::string kind = Get<std::string>(record, field, "kind", "");
        if (kind == "Color") {
            auto skin = std::make_shared<ColorSkin>();
            ColorPalette palette;
            if (!ReadPalette(record, field, palette)) return nullptr;
            skin->SetPalette(palette);
            return skin;
        }
        const std::string sprite = Get<std::string>(record, field, "sprite", "");
        // Tested before the kind branches, and only for the two kinds that use a sprite, so an
        // unknown kind gets just the message about its kind.
        if ((kind == "Building" || kind == "Fighter") && sprite.empty()) {
            Problem(field + ".sprite", "missing");
            return nullptr;
        }
        if (kind == "Building") {
            auto skin = std::make_shared<BuildingSkin>();
            skin->SetSpawnerSkin(sprite);
            return skin;
        }
        if (kind == "Fighter") {
            auto skin = std::make_shared<FighterSkin>();
            skin->SetSprite(sprite);
            return skin;
        }
        Problem(field + ".kind", fmt::format("{} is not Building, Fighter or Color", Platform::QuoteText(kind)));
        return nullptr;
    }

    // Problems with the id, the kind or the groups reject the record, while a bad price, unlock
    // level, weight or flag only falls back to a default and the skin is kept.
    std::shared_ptr<TesselSkin> ReadSkin(const json& record, const std::string& field) {
        if (!record.is_object()) {
            Problem(field, "not an object");
            return nullptr;
        }
        const std::string id = Get<std::string>(record, field, "id", "");
        if (id.empty()) {
            Problem(field + ".id", "missing");
            return nullptr;
        }
        auto skin = MakeKind(record, field);
        if (!skin) return nullptr;
        skin->SetId(id);
        const std::string group(GroupOf(skin->SkinType()));
        // Without a "groups" field the skin gets just the group of its kind. An authored list
        // replaces that default, so it must name the group itself; SkinManager collects its
        // candidates by group, not by class.
        auto groups = Get<std::vector<std::string>>(record, field, "groups", {group});
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
            Problem(field + ".groups", fmt::format("must carry \"{}\" for its kind", group));
            return nullptr;
        }
        skin->SetGroups(std::move(groups));
        skin->SetAvailableAuthored(Get<bool>(record, field, "available", false));
        skin->SetLockedAuthored(Get<bool>(record, field, "locked", false));
        skin->SetIgnorePrefs(Get<bool>(record, field, "ignorePrefs", false));
        const std::string costType = Get<std::string>(record, field, "costType", "Soft");
        if (costType != "Soft" && costType != "Ads")
            Problem(field + ".costType", fmt::format("{} is not Soft or Ads, using Soft", Platform::QuoteText(costType)));
        // An unknown cost type has been reported just above and ends up as Soft here.
        skin->SetCost(costType == "Ads" ? CostType::Ads : CostType::Soft, Whole(record, field, "cost"));
        skin->SetUnlockLevels(Whole(record, field, "playerLevelUnlock"), Whole(record, field, "enemyLevelUnlock"));
        skin->SetWeights(Weight(record, field, "weight", 100.0f), Weight(record, field, "additionalWeight", 0.0f));
        return skin;
    }
};

// Returns 0 to 15, or -1 for a character that is not a hex digit; 'b' gives 1 + 10 = 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// "#FF8000" has 7 characters, so three pairs are read: 255, 128 and 0, giving 1.0, about 0.502 and
// 0.0. Alpha keeps its preset 1 unless a fourth pair is present.
bool SkinCatalogueAsset::ParseColor(const std::string& text, glm::vec4& color) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Written only after every digit has passed, so a failed parse leaves the caller's colour as
    // it was.
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

SkinCatalogueAsset SkinCatalogueAsset::FromJson(const nlohmann::json& object, const std::string& file,
                                                std::vector<std::string>& problems) {
    SkinCatalogueAsset asset;
    Reader reader{file, problems};
    if (!object.is_object()) {
        reader.Problem("(root)", "not an object");
        return asset;
    }

    auto skins = object.find("skins");
    if (skins == object.end() || !skins->is_array()) {
        reader.Problem("skins", "missing or not an array");
    } else {
        std::set<std::string> ids;
        for (size_t i = 0; i < skins->size(); ++i) {
            const std::string field = fmt::format("skins[{}]", i);
            auto skin = reader.ReadSkin((*skins)[i], field);
            if (!skin) continue;
            // The first record with an id wins. Only records that were read successfully reach the
            // set, so a rejected one does not block a later record with the same id.
            if (!ids.insert(skin->Id()).second) {
                reader.Problem(field + ".id",
                               fmt::format("duplicate id {}, record skipped", Platform::QuoteText(skin->Id())));
                continue;
            }
            asset.SkinReferences.push_back(std::move(skin));
        }
    }

    // Looks through the kept skins only; a default naming a rejected record is therefore reported
    // as unknown.
    auto find = [&](const std::string& id) -> const TesselSkin* {
        for (const auto& skin : asset.SkinReferences)
            if (skin->Id() == id) return skin.get();
        return nullptr;
    };
    const auto defaults = reader.Get<std::vector<std::string>>(object, "(root)", "defaults", {});
    // Indexed by the numeric value of SkinType, so the array must grow if a kind is added.
    bool kinds[3] = {false, false, false};
    for (size_t i = 0; i < defaults.size(); ++i) {
        const std::string field = fmt::format("defaults[{}]", i);
        const TesselSkin* skin = find(defaults[i]);
        if (!skin) {
            reader.Problem(field, fmt::format("unknown skin id {}", Platform::QuoteText(defaults[i])));
            continue;
        }
        // A reference, so that setting seen below marks the kind in the array. With two Building
        // defaults the first is kept and the second is reported and left out.
        bool& seen = kinds[static_cast<int>(skin->SkinType())];
        if (seen) {
            reader.Problem(field, fmt::format("a second default of kind {} ({}), ignored", ToString(skin->SkinType()),
                                              Platform::QuoteText(defaults[i])));
            continue;
        }
        seen = true;
        asset.SkinByDefault.push_back(defaults[i]);
    }
    // A kind can lack a default because none was listed or because its id was unknown; the second
    // case yields two messages.
    for (SkinType type : {SkinType::Fighter, SkinType::Building, SkinType::Color})
        if (!kinds[static_cast<int>(type)])
            reader.Problem("defaults", fmt::format("no default {} skin", ToString(type)));

    auto neutral = object.find("neutral");
    if (neutral == object.end()) {
        reader.Problem("neutral", "missing");
    } else {
        // Works on a copy because the kind is forced to Color. The author need not write it, and
        // the static cast below depends on it: MakeKind then returns a ColorSkin or null. A value
        // that is not an object is left for ReadSkin to report.
        nlohmann::json record = *neutral;
        if (record.is_object()) record["kind"] = "Color";
        auto skin = reader.ReadSkin(record, "neutral");
        if (skin) asset.NeutralColor = std::static_pointer_cast<const ColorSkin>(skin);
    }
    return asset;
}
