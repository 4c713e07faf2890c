/*
 * Checks the skin catalogue loader on the shipped content and on a small hand-written catalogue
 * full of faults. Both tests go through FromJson, which returns what it could build and appends
 * its complaints to the caller's problems list, so an empty list is the sign of success. The first
 * test then looks for the sprite files on disk and measures the distance between colours, while
 * the second looks for the path of each faulty field in the messages.
 */
#include <filesystem>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/AssetCatalogue.h"
#include "skins/SkinCatalogueAsset.h"

namespace {

// A failed load adds the loader's error to problems and returns an empty asset, so a caller has to
// look at problems before it uses the result.
SkinCatalogueAsset LoadShipped(std::vector<std::string>& problems) {
    Platform::AssetCatalogue catalogue;
    catalogue.SetRoot(std::filesystem::path(TESSEL_SOURCE_DIR) / "content");
    std::string error;
    auto object = catalogue.Load(std::string(SkinCatalogueAsset::REFERENCE), error);
    if (!object) {
        problems.push_back(error);
        return {};
    }
    return SkinCatalogueAsset::FromJson(*object, std::string(SkinCatalogueAsset::REFERENCE), problems);
}

// The shipped catalogue loads cleanly, its sprites exist, and its colours (the
// neutral one included) are far enough apart to tell sides apart on a phone.
TEST(SkinCatalogueContentTest, ShippedCatalogueIsCompleteAndColoursDiffer) {
    std::vector<std::string> problems;
    const SkinCatalogueAsset asset = LoadShipped(problems);
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_NE(asset.NeutralColor, nullptr);
    std::vector<const ColorSkin*> colours = {asset.NeutralColor.get()};
    bool startBot = false;
    for (const auto& skin : asset.SkinReferences) {
        if (auto* colour = dynamic_cast<const ColorSkin*>(skin.get())) {
            colours.push_back(colour);
            startBot = startBot || colour->HasGroup("start_bot");
        }
        // Stays empty for a colour skin, which is neither a building nor a fighter, and then no
        // file is looked for.
        std::string sprite;
        if (auto* building = dynamic_cast<const BuildingSkin*>(skin.get())) sprite = building->SpawnerSkin();
        if (auto* fighter = dynamic_cast<const FighterSkin*>(skin.get())) sprite = fighter->Skin();
        if (!sprite.empty()) {
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TESSEL_SOURCE_DIR) / "content" / sprite)) << sprite;
        }
    }
    EXPECT_GE(colours.size(), 9u);  // eight sides plus neutral
    EXPECT_TRUE(startBot);
    // Each pair is compared once, and the neutral colour at index 0 takes part, so nine colours
    // give 36 comparisons.
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j) {
            const glm::vec3 a(colours[i]->Palette().SpawnerLevel0.Color);
            const glm::vec3 b(colours[j]->Palette().SpawnerLevel0.Color);
            // This is the straight-line distance over three components: differences of 0.15 and
            // 0.2 in two of them come to 0.25.
            EXPECT_GE(glm::distance(a, b), 0.25f) << colours[i]->Id() << " and " << colours[j]->Id();
        }
}

TEST(SkinCatalogueContentTest, BrokenRecordsAreReportedWithFileAndFieldAndSkipped) {
    // Faults can follow from one another: "red" is dropped for its unreadable Fighter colour, so
    // the default naming it is reported as well, next to "nothing", which never existed.
    const auto object = nlohmann::json::parse(R"({
        "defaults": ["red", "nothing"],
        "neutral": {"id": "neutral", "palette": {}},
        "skins": [
            {"id": "red", "kind": "Color", "palette": {"SpawnerLevel0": "#FF0000", "SpawnerLevel1": "#FF0000",
             "SpawnerLevel2": "#FF0000", "Fighter": "red", "TowerLevel0": "#FF0000", "TowerLevel1": "#FF0000",
             "TowerLevel2": "#FF0000", "TowerLevel3": "#FF0000", "TowerRadius": "#FF000040"}},
            {"id": "keep", "kind": "Building", "sprite": "k.svg", "cost": -5},
            {"id": "keep", "kind": "Building", "sprite": "k2.svg"},
            {"id": "wing", "kind": "Plane", "sprite": "w.svg"},
            {"id": "scout", "kind": "Fighter", "groups": ["building"], "sprite": "s.svg"}
        ]})");
    std::vector<std::string> problems;
    const auto asset = SkinCatalogueAsset::FromJson(object, "skins/catalogue.json", problems);
    // Only the first "keep" survives. A negative cost is reported and replaced by 0, whereas a bad
    // palette, a repeated id, an unknown kind or a group of another kind costs the whole record.
    ASSERT_EQ(asset.SkinReferences.size(), 1u);
    EXPECT_EQ(asset.SkinReferences[0]->Id(), "keep");
    EXPECT_EQ(asset.SkinReferences[0]->Cost(), 0);
    const std::vector<std::string> expected = {
        "skins[0].palette.Fighter", "skins[1].cost", "skins[2].id", "skins[3].kind", "skins[4].groups",
        "defaults[0]", "defaults[1]", "neutral.palette.SpawnerLevel0"};
    for (const auto& field : expected) {
        bool found = false;
        // File prefix and field path must stand in the same message. Further problems do not fail
        // the test.
        for (const auto& problem : problems)
            found = found || (problem.starts_with("skins/catalogue.json: ") && problem.find(field) != std::string::npos);
        EXPECT_TRUE(found) << field;
    }
}

}  // namespace
