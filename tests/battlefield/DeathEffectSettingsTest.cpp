/*
 * Feeds JSON built in code to the death effect settings reader and checks both of its results: the
 * settings returned and the problems added to the caller's list. One test gives every field a
 * usable value and expects no problems. The other runs a table of bad inputs, each of which must
 * give exactly one problem while the reader still returns usable settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battlefield/DeathEffectSettings.h"

namespace {

using Json = nlohmann::json;
// Passed as the label for messages; the JSON itself is built in the tests.
constexpr const char* FILE_NAME = "effects/fighter_death.json";

TEST(DeathEffectSettingsTest, ReadsEveryFieldOverTheDefaults) {
    std::vector<std::string> problems;
    // Whole numbers such as 2 and 0 are given for float fields on purpose, and zero drag, zero
    // flash size and a whiten of 1 must pass without a problem.
    const DeathEffectSettings read = DeathEffectSettings::FromJson(Json{{"count", 3},
                                                                        {"minSpeed", 0.5},
                                                                        {"maxSpeed", 2},
                                                                        {"lifetime", 1},
                                                                        {"size", 0.1},
                                                                        {"drag", 0},
                                                                        {"whiten", 1},
                                                                        {"flashSize", 0},
                                                                        {"flashLifetime", 0.5},
                                                                        {"sprite", "spark"}},
                                                                   FILE_NAME, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(read.count, 3);
    EXPECT_FLOAT_EQ(read.minSpeed, 0.5f);
    EXPECT_FLOAT_EQ(read.maxSpeed, 2.0f);
    EXPECT_FLOAT_EQ(read.lifetime, 1.0f);
    EXPECT_FLOAT_EQ(read.size, 0.1f);
    EXPECT_FLOAT_EQ(read.drag, 0.0f);
    EXPECT_FLOAT_EQ(read.whiten, 1.0f);
    EXPECT_FLOAT_EQ(read.flashSize, 0.0f);
    EXPECT_FLOAT_EQ(read.flashLifetime, 0.5f);
    EXPECT_EQ(read.sprite, "spark");
}

TEST(DeathEffectSettingsTest, AnUnusableValueIsReportedAndKeepsItsDefault) {
    // The lambdas in the table hold this by reference, so it has to be declared before them and
    // outlive the loop.
    const DeathEffectSettings defaults;
    struct Case {
        const char* name;
        Json json;
        // Tells whether the settings came out as the case expects. That is mostly the default, but
        // the reversed speeds keep minSpeed at 3 and lift maxSpeed from 1 to 3.
        std::function<bool(const DeathEffectSettings&)> kept;
        // Matched as a part of the problem text, so a case may leave out the file name; the first
        // case spells it out and so covers the prefix.
        const char* message;
    };
    // Limits are tried from just outside where that is telling: a count of 65 against a top of 64,
    // and a lifetime of 0 where the range starts above 0.
    const std::vector<Case> cases = {
        {"count too large",
         {{"count", 65}},
         [&](const auto& s) { return s.count == defaults.count; },
         "effects/fighter_death.json: count: 65 is not a whole number from 0 to 64"},
        {"count not whole",
         {{"count", 2.5}},
         [&](const auto& s) { return s.count == defaults.count; },
         "count: 2.5 is not a whole number from 0 to 64"},
        {"lifetime zero",
         {{"lifetime", 0}},
         [&](const auto& s) { return s.lifetime == defaults.lifetime; },
         "lifetime: 0 is not a number above 0 and at most 5"},
        {"size a text",
         {{"size", "big"}},
         [&](const auto& s) { return s.size == defaults.size; },
         "size: \"big\" is not a number above 0 and at most 2"},
        {"whiten above one",
         {{"whiten", 1.5}},
         [&](const auto& s) { return s.whiten == defaults.whiten; },
         "whiten: 1.5 is not a number from 0 to 1"},
        {"negative drag",
         {{"drag", -1}},
         [&](const auto& s) { return s.drag == defaults.drag; },
         "drag: -1 is not a number from 0 to 30"},
        {"sprite outside the content",
         {{"sprite", "../secret"}},
         [](const auto& s) { return s.sprite.empty(); },
         "sprite: "},
        {"not an object", Json::array({1}), [&](const auto& s) { return s.count == defaults.count; },
         "(root): is not an object"},
        {"speeds the wrong way round",
         {{"minSpeed", 3}, {"maxSpeed", 1}},
         [](const auto& s) { return s.minSpeed == 3.0f && s.maxSpeed == 3.0f; },
         "maxSpeed: 1 is below minSpeed 3; using minSpeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so the count below covers this input alone.
        std::vector<std::string> problems;
        const DeathEffectSettings read = DeathEffectSettings::FromJson(c.json, FILE_NAME, problems);
        // Has to be an ASSERT: with an empty list, reading problems[0] below would be out of
        // bounds. A failure here also ends the test, so later cases don't run.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
        EXPECT_TRUE(c.kept(read));
    }
}

}  // namespace
