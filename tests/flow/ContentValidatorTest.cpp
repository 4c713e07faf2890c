/*
 * Runs ContentValidator over the shipped content, which must give no problems, and over temporary
 * copies that are broken on purpose. The large test is a table: each case names one change and a
 * piece of the message it must cause, and a loop restores the copy, applies the change, validates
 * and searches the result. Many cases address shipped files by name and index, so rearranging
 * levels, skins or presets can require changes here. The last tests cover a missing folder, very
 * long values and a folder without read permission.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/ContentValidator.h"
#include "platform/AssetCatalogue.h"
#include "progression/TempPrefsDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Ends each problem with a newline. The expected texts contain none, so a match found in the
// joined string lies within a single message.
std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += problem + "\n";
    return text;
}

TEST(ContentValidatorTest, ShippedContentIsValid) {
    const std::vector<std::string> problems = ContentValidator(Platform::AssetCatalogue::ContentRoot()).Validate();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each case breaks one thing in a copy of the shipped content and names the line it must produce.
class ContentValidatorBrokenCopyTest : public ::testing::Test {
public:
    // Works on a full copy so that edits and deletions never touch the shipped files.
    void SetUp() override {
        root = dir.Path() / "content";
        fs::copy(Platform::AssetCatalogue::ContentRoot(), root, fs::copy_options::recursive);
    }
    // Parsing throws on malformed text, so Edit suits only files that are still valid JSON. Cases
    // that need broken text write the file directly.
    Json Read(const std::string& reference) {
        std::ifstream stream(root / reference);
        return Json::parse(stream);
    }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the validator reads it.
    void Write(const std::string& reference, const Json& value) { std::ofstream(root / reference) << value.dump(2); }
    // Indexing a mutable Json value creates missing keys and pads short arrays with nulls. A path
    // that no longer matches the shipped file may therefore add data silently, and the case shows
    // it only by not getting its expected message.
    void Edit(const std::string& reference, const std::function<void(Json&)>& change) {
        Json value = Read(reference);
        change(value);
        Write(reference, value);
    }

    TempPrefsDir dir;
    fs::path root;
};

TEST_F(ContentValidatorBrokenCopyTest, EachProblemIsReportedWithFileAndField) {
    struct Case {
        const char* name;
        std::function<void(ContentValidatorBrokenCopyTest&)> breakIt;
        // Compared as a substring, so it may stop short of the full message, and further problems
        // in the same copy do not fail the case.
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"building outside the field",
         [](ContentValidatorBrokenCopyTest& t) {
             // The x of 7 is less than the width of 10, yet it must be rejected: coordinates are
             // not counted from 0 up to the width.
             t.Edit("levels/level_02.json", [](Json& j) { j["stages"][0]["buildings"][0]["position"] = {7, 0}; });
         },
         "levels/level_02.json: stages[0].buildings[0].position: (7, 0) is outside the field of 10 x 16"},
        {"spawn point without a building",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_03.json", [](Json& j) { j["stages"][1]["spawns"][1]["building"] = "nowhere"; });
         },
         "levels/level_03.json: stages[1].spawns[1].building: no building \"nowhere\" in this stage"},
        {"stage without a player building",
         [](ContentValidatorBrokenCopyTest& t) {
             // Relies on entry 0 being the stage's only Player spawn, which is why the message
             // counts 0 after the removal.
             t.Edit("levels/level_04.json", [](Json& j) { j["stages"][0]["spawns"].erase(0); });
         },
         "levels/level_04.json: stages[0].spawns: needs exactly one Player spawn point, has 0"},
        {"negative number",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_05.json", [](Json& j) { j["stages"][0]["buildings"][3]["startPopulation"] = -2; });
         },
         "levels/level_05.json: stages[0].buildings[3].startPopulation: -2 is below 0"},
        {"unknown number",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_06.json", [](Json& j) { j["stages"][0]["buildings"][1]["scale"] = "big"; });
         },
         "levels/level_06.json: stages[0].buildings[1].scale: \"big\" is not a number"},
        {"duplicate building id",
         [](ContentValidatorBrokenCopyTest& t) {
             // An earlier building in this stage already has the id b1. The report falls on the
             // later holder, index 2, not on the first.
             t.Edit("levels/level_07.json", [](Json& j) { j["stages"][0]["buildings"][2]["id"] = "b1"; });
         },
         "levels/level_07.json: stages[0].buildings[2].id: duplicate id \"b1\""},
        {"duplicate level id in the list",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/list.json", [](Json& j) { j["levels"][1]["id"] = "level_01"; });
         },
         "levels/list.json: levels[1].id: duplicate id \"level_01\""},
        {"level file the list names is missing",
         [](ContentValidatorBrokenCopyTest& t) { fs::remove(t.root / "levels/level_09.json"); },
         "levels/level_09.json: (file): not found"},
        {"malformed level file",
         [](ContentValidatorBrokenCopyTest& t) {
             // The array and object are never closed, so this is a syntax error. Text that is well
             // formed but holds an unusable number gets a different message, as the 1e999 cases
             // below show.
             std::ofstream(t.root / "levels/level_10.json") << "{ \"stages\": [ ";
         },
         "levels/level_10.json: (file): malformed JSON"},
        {"unknown default skin id",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("skins/catalogue.json", [](Json& j) { j["defaults"][0] = "no_such_skin"; });
         },
         "skins/catalogue.json: defaults[0]: unknown skin id \"no_such_skin\""},
        {"skin sprite that does not exist",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("skins/catalogue.json", [](Json& j) {
                 // Breaks only the first skin that has a sprite. Its position depends on the
                 // catalogue, so the expected text leaves out the index.
                 for (Json& skin : j["skins"])
                     if (skin.contains("sprite")) {
                         skin["sprite"] = "skins/sprites/missing.svg";
                         break;
                     }
             });
         },
         "sprite: no file \"skins/sprites/missing.svg\""},
        {"malformed balance",
         [](ContentValidatorBrokenCopyTest& t) { std::ofstream(t.root / "balance/meta.json") << "[1,"; },
         "balance/meta.json: (file): malformed JSON"},
        {"bot horizon that never ends",
         [](ContentValidatorBrokenCopyTest& t) {
             // The message prints this number as 100000000, while the skin price of 1e10 appears
             // as 10000000000.0. Expected texts have to follow the format of their own check.
             t.Edit("bots/presets.json", [](Json& j) { j["presets"][2]["traceDuration"] = 1e8; });
         },
         "bots/presets.json: presets[2]: traceDuration: 100000000 is out of range (must be from 0 to 20)"},
        {"bot move of a million buildings",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("bots/presets.json", [](Json& j) { j["presets"][0]["maxBuildingsMove"] = 1000000; });
         },
         "bots/presets.json: presets[0]: maxBuildingsMove: 1000000 is out of range (must be from 0 to 5)"},
        {"reward table of no weight",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("rewards/fillbox.json", [](Json& j) {
                 // Every table of the bundle is set to 0, because the message is about the weights
                 // together and not about a single one.
                 for (Json& table : j["bundles"][0]["dropTables"]) table["weight"] = 0;
             });
         },
         "rewards/fillbox.json: bundles[0].dropTables: every weight is 0; the bundle gives nothing"},
        {"environment colour that is no colour",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_11.json", [](Json& j) { j["environment"]["color"] = "#12345"; });
         },
         "levels/level_11.json: environment.color: \"#12345\" is not a colour"},
        {"building scale below the least",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_12.json", [](Json& j) { j["stages"][0]["buildingScale"] = 0.1; });
         },
         "levels/level_12.json: stages[0].buildingScale: 0.1 is below 0.25"},
        {"own scale in a stage of one building scale",
         [](ContentValidatorBrokenCopyTest& t) {
             // A scale of 1.2 is not out of range in itself. The problem is the combination with a
             // buildingScale, so the third stage of this level must keep having one.
             t.Edit("levels/level_20.json", [](Json& j) { j["stages"][2]["buildings"][0]["scale"] = 1.2; });
         },
         "levels/level_20.json: stages[2].buildings[0].scale: the stage's buildingScale sizes every "
         "building"},
        {"too many sparks",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("effects/fighter_death.json", [](Json& j) { j["count"] = 100; });
         },
         "effects/fighter_death.json: count: 100 is not a whole number from 0 to 64"},
        {"spark art that does not exist",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("effects/fighter_death.json", [](Json& j) { j["sprite"] = "nowhere"; });
         },
         "effects/fighter_death.json: sprite: no art \"nowhere\""},
        {"death effect missing",
         [](ContentValidatorBrokenCopyTest& t) { fs::remove(t.root / "effects/fighter_death.json"); },
         "effects/fighter_death.json: (file): not found"},
        {"fill rate above one",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("services/ads.json", [](Json& j) { j["simulated_network"]["fill_rate"] = 1.5; });
         },
         "services/ads.json: simulated_network.fill_rate: must be a number from 0 to 1"},
        {"rate constraint without an id",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("services/rate.json", [](Json& j) { j["constraints"][0].erase("id"); });
         },
         "services/rate.json: constraints[0].id: must be a text that is not empty"},
        {"store page a browser could misread",
         [](ContentValidatorBrokenCopyTest& t) {
             // The scheme is one the message allows; the space in the path is what makes the
             // address unacceptable.
             t.Edit("services/store.json", [](Json& j) { j["android_store_url"] = "https://x.example/a b"; });
         },
         "services/store.json: android_store_url: must be an http, https or itms-apps address"},
        // Numbers the game cannot use, each in another file.
        {"number beyond a double",
         [](ContentValidatorBrokenCopyTest& t) {
             // The largest double is about 1.8e308, so the parser itself rejects 1e999 and the
             // report names the file instead of a field. The text is written raw because a Json
             // value would hold infinity, which dump turns into null.
             std::ofstream(t.root / "levels/level_11.json") << R"({"stages": [{"origin": [0, 1e999]}]})";
         },
         "levels/level_11.json: (file): unusable JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        {"number beyond a double in the skins",
         [](ContentValidatorBrokenCopyTest& t) { std::ofstream(t.root / "skins/catalogue.json") << R"({"skins": [1e999]})"; },
         "skins/catalogue.json: (file): unusable JSON"},
        {"stage origin at the end of the float range",
         [](ContentValidatorBrokenCopyTest& t) {
             // Still fits a float, whose limit is about 3.4028e38, but lies far outside the
             // allowed 10000. One bad coordinate rejects the whole point, although x is 0.
             t.Edit("levels/level_02.json", [](Json& j) { j["stages"][0]["origin"] = {0, -3.4e38}; });
         },
         "levels/level_02.json: stages[0].origin: [0,-3.4e+38] is not a point [x, y] with coordinates from -10000 to 10000"},
        {"huge building scale",
         [](ContentValidatorBrokenCopyTest& t) {
             // Fits a double but not a float. The message also states the replacement, here the
             // upper bound of 10; a bad skin price is replaced by 0 instead of by the nearest
             // bound.
             t.Edit("levels/level_02.json", [](Json& j) { j["stages"][0]["buildings"][0]["scale"] = 1e300; });
         },
         "levels/level_02.json: stages[0].buildings[0].scale: 1e+300 is above 10; using 10"},
        {"garrison beyond the cap of units",
         [](ContentValidatorBrokenCopyTest& t) {
             // Would fit a 32-bit integer, so it is the cap of 10000 units that has to catch it.
             t.Edit("levels/level_02.json", [](Json& j) { j["stages"][0]["buildings"][0]["startPopulation"] = 500000032; });
         },
         "levels/level_02.json: stages[0].buildings[0].startPopulation: 500000032 is above 10000; using 10000"},
        {"skin price beyond the currency",
         [](ContentValidatorBrokenCopyTest& t) { t.Edit("skins/catalogue.json", [](Json& j) { j["skins"][0]["cost"] = 1e10; }); },
         "skins/catalogue.json: skins[0].cost: 10000000000.0 is not a whole number from 0 to 10000000; using 0"},
        {"skin price with a fraction",
         [](ContentValidatorBrokenCopyTest& t) { t.Edit("skins/catalogue.json", [](Json& j) { j["skins"][0]["cost"] = 2.75; }); },
         "skins/catalogue.json: skins[0].cost: 2.75 is not a whole number from 0 to 10000000; using 0"},
        {"skin weight beyond a float",
         [](ContentValidatorBrokenCopyTest& t) { t.Edit("skins/catalogue.json", [](Json& j) { j["skins"][0]["weight"] = 1e300; }); },
         "skins/catalogue.json: skins[0].weight: 1e+300 is not a number from 0 to 1000000; using 100"},
        {"balance step beyond any level",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("balance/meta.json", [](Json& j) { j["commonCap"]["gainBalance"][0]["value"] = 1e30; });
         },
         "balance/meta.json: commonCap.gainBalance[0].value: expected a number from -1000000 to 1000000"},
        // A quoted value is short whatever it holds.
        {"nested value where a number belongs",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("levels/level_02.json", [](Json& j) {
                 Json deep = Json::array();
                 // Each pass wraps the value in a new array of two elements, giving 41 levels.
                 // With the five levels around the scale field that makes 46, below the nesting
                 // bound of 64, so the file is accepted and the check of the field itself is
                 // reached. Its message gives the outer size, 2, and not the contents.
                 for (int i = 0; i < 40; ++i) deep = Json::array({deep, 1});
                 j["stages"][0]["buildings"][0]["scale"] = deep;
             });
         },
         "levels/level_02.json: stages[0].buildings[0].scale: an array of 2 is not a number; using 1"},
        {"nesting past the bound",
         [](ContentValidatorBrokenCopyTest& t) {
             // The brackets balance, so depth is the only thing wrong: 100000 levels against a
             // bound of 64.
             std::ofstream(t.root / "levels/level_12.json") << std::string(100000, '[') << std::string(100000, ']');
         },
         "levels/level_12.json: (file): nested deeper than 64 arrays or objects"},
        {"screen flow leading nowhere",
         [](ContentValidatorBrokenCopyTest& t) {
             t.Edit("ui/flow.json", [](Json& j) { j["transitions"][0]["to"] = "Nowhere"; });
         },
         "ui/flow.json: (graph): transitions[0] leads to unknown node \"Nowhere\""},
        {"screen flow missing", [](ContentValidatorBrokenCopyTest& t) { fs::remove(t.root / "ui/flow.json"); },
         "ui/flow.json: (file): not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from an untouched copy, so no breakage or deletion leaks into the
        // next. The old folder must go first, because fs::copy without an overwrite option fails
        // on files that already exist.
        fs::remove_all(root);
        fs::copy(Platform::AssetCatalogue::ContentRoot(), root, fs::copy_options::recursive);
        c.breakIt(*this);
        const std::string problems = Joined(ContentValidator(root).Validate());
        // A non-fatal check lets the remaining cases run. On failure the full list of problems is
        // printed beside the case name from the trace.
        EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
    }
}

TEST_F(ContentValidatorBrokenCopyTest, AMissingContentFolderIsOneProblem) {
    const std::vector<std::string> problems = ContentValidator(root / "absent").Validate();
    // One message must stand for the whole missing folder, not one for each file expected in it.
    // The fatal check also guards the access to the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not found"), std::string::npos);
}

// No message may carry a value longer than a line, however long the text in the file.
TEST_F(ContentValidatorBrokenCopyTest, LongTextsAreQuotedShort) {
    const std::string huge(100000, 'x');
    Edit("levels/level_02.json", [&](Json& j) {
        // The long text goes into three fields that are each reported with a quoted value: a
        // building kind, a spawn's building and a default skin id. Hence at least three problems
        // are required below.
        j["stages"][0]["buildings"][0]["kind"] = huge;
        j["stages"][0]["spawns"][0]["building"] = huge;
    });
    Edit("skins/catalogue.json", [&](Json& j) { j["defaults"][0] = huge; });
    const std::vector<std::string> problems = ContentValidator(root).Validate();
    ASSERT_GE(problems.size(), 3u);
    // The limit covers the whole message, including file and field path. The failure output is cut
    // as well, so a regression does not print 100000 characters.
    for (const std::string& problem : problems) EXPECT_LT(problem.size(), 200u) << problem.substr(0, 200);
}

// A folder that exists but may not be listed is not "not found".
TEST_F(ContentValidatorBrokenCopyTest, AnUnreadableContentFolderSaysSo) {
    fs::permissions(root, fs::perms::none);
    // Permission bits do not stop a privileged user from listing a folder, so the validation runs
    // without privileges. Its verdict comes back as a number, 0 for the exact message and 1 for
    // anything else.
    const int result = TestSupport::RunUnprivileged([this] {
        const std::vector<std::string> problems = ContentValidator(root).Validate();
        return problems.size() == 1 && problems[0] == root.string() + ": (directory): cannot be read (Permission denied)"
                   ? 0
                   : 1;
    });
    // Access is restored before the result is checked, so that the temporary folder can be deleted
    // whether the test passes or fails.
    fs::permissions(root, fs::perms::owner_all);
    EXPECT_EQ(result, 0);
}

}  // namespace
