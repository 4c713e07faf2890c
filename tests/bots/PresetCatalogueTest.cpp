#include "bots/PresetCatalogue.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/AssetCatalogue.h"

namespace Tessel::Bot {
namespace {

using nlohmann::json;

TEST(PresetCatalogueTest, ShippedContentLoadsCleanly) {
    Platform::AssetCatalogue assets;
    std::vector<std::string> problems;
    const auto catalogue = PresetCatalogue::Load(assets, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GE(catalogue->Ladder().size(), 2u);
    EXPECT_NE(catalogue->StartBot(), nullptr);
    EXPECT_FALSE(catalogue->IsDebugEnabled());
    // The ladder is felt: every preset of the top level decides more often and picks
    // from fewer of its best moves than the bottom, its hardest reacts sooner, and it
    // leads in upgrades. (A middle preset may trade a slow reaction for a narrow rank
    // window: that pair is what the balance lab tunes.)
    auto preset = [](const PresetCatalogue::PresetWeight& weighted) {
        return static_cast<const V3::BotPresetV3*>(weighted.Preset);
    };
    const V3::BotPresetV3* bottom = preset(catalogue->Ladder().front().Preset.front());
    for (const PresetCatalogue::PresetWeight& weighted : catalogue->Ladder().back().Preset) {
        const V3::BotPresetV3* top = preset(weighted);
        EXPECT_GT(bottom->WaitTimeBetweenDecisions(), top->WaitTimeBetweenDecisions()) << top->Name();
        EXPECT_GT(bottom->CommandInDecisionOrder().y, top->CommandInDecisionOrder().y) << top->Name();
    }
    EXPECT_GT(bottom->ReactionDelay(), preset(catalogue->Ladder().back().Preset.back())->ReactionDelay());
    EXPECT_LT(catalogue->Ladder().front().BotUpgradeLead, catalogue->Ladder().back().BotUpgradeLead);
    EXPECT_LT(catalogue->Ladder().front().ActiveOpponents, catalogue->Ladder().back().ActiveOpponents);
}

TEST(PresetCatalogueTest, ReadsEveryFieldOfAPreset) {
    const json presets = json::parse(R"({"presets": [{"name": "A", "waitTimeBetweenDecisions": 2.5,
        "traceDuration": 4, "stepDuration": 0.25, "fightersInSegment": 6, "commandInDecisionOrder": [1, 3],
        "maxBuildingsMove": 2, "targetReachedTimeBoost": 0.5, "alivePlayerBuildingsLimit": 2,
        "isConsiderGroupToGroupIntersection": true, "scoring": "Balance", "opponentsFactor": 0.5,
        "replyFactor": 0.25, "ordersPerDecision": 2, "decisionPause": [0.5, 1.5], "reactionDelay": 0.75,
        "endgameMoveSources": 8, "wastedGrowthFactor": 1.5}]})");
    const json ladder = json::parse(R"({"levels": [{"winsToLevelUp": 3, "losesToLevelDown": 1,
        "presets": [{"preset": "A", "weight": 2}]}], "lowLevelPresetEveryFights": -1})");
    std::vector<std::string> problems;
    const auto catalogue = PresetCatalogue::FromJson(presets, "p.json", ladder, "l.json", problems);
    EXPECT_TRUE(problems.empty());
    const auto* a = static_cast<const V3::BotPresetV3*>(catalogue->Find("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->WaitTimeBetweenDecisions(), 2.5f);
    EXPECT_FLOAT_EQ(a->StepDuration(), 0.25f);
    EXPECT_EQ(a->FightersInSegment(), 6);
    EXPECT_EQ(a->CommandInDecisionOrder(), glm::ivec2(1, 3));
    EXPECT_EQ(a->AlivePlayerBuildingsLimit(), 2);
    EXPECT_TRUE(a->IsConsiderGroupToGroupIntersection());
    EXPECT_EQ(a->ScoringMode(), V3::BotPresetV3::Scoring::Balance);
    EXPECT_FLOAT_EQ(a->OpponentsFactor(), 0.5f);
    EXPECT_FLOAT_EQ(a->ReplyFactor(), 0.25f);
    EXPECT_EQ(a->OrdersPerDecision(), 2);
    EXPECT_EQ(a->DecisionPause(), glm::vec2(0.5f, 1.5f));
    EXPECT_FLOAT_EQ(a->ReactionDelay(), 0.75f);
    EXPECT_EQ(a->EndgameMoveSources(), 8);
    EXPECT_FLOAT_EQ(a->WastedGrowthFactor(), 1.5f);
    EXPECT_FLOAT_EQ(a->TraceDuration(), 4);
    EXPECT_FLOAT_EQ(a->SpawnBalanceFactor(), 1);  // default kept
    EXPECT_EQ(catalogue->Ladder().at(0).WinsToLevelUp, 3);
    EXPECT_FLOAT_EQ(catalogue->Ladder().at(0).Preset.at(0).Weight, 2);
    EXPECT_EQ(catalogue->LowLevelPresetEveryFights(), -1);
    EXPECT_EQ(catalogue->StartBot(), a);  // no start preset named: the easiest one
}

// A value the game cannot use is refused by the validator (it is a problem) and,
// loaded anyway, brought into range so a battle still ends.
TEST(PresetCatalogueTest, OutOfRangeValuesAreNamedAndClampedIntoRange) {
    struct Case {
        const char* field;
        const char* value;
        float expected;
    };
    const Case cases[] = {
        {"traceDuration", "1e8", 20},          {"stepDuration", "0", 0.05f},
        {"waitTimeBetweenDecisions", "-1", 0}, {"maxBuildingsMove", "1000000", 5},
        {"fightersInSegment", "0", 1},         {"targetReachedTimeBoost", "1e9", 10},
        {"forcesBalanceFactor", "-5000", -100}, {"alivePlayerBuildingsLimit", "-7", -1},
        {"endgameMoveSources", "1000000", 30},  {"wastedGrowthFactor", "-1", 0},
    };
    for (const Case& c : cases) {
        const json presets = json::parse(fmt::format(R"({{"presets": [{{"name": "A", "{}": {}}}]}})", c.field, c.value));
        const json ladder = json::parse(R"({"levels": [{"presets": [{"preset": "A"}]}]})");
        std::vector<std::string> problems;
        const auto catalogue = PresetCatalogue::FromJson(presets, "p.json", ladder, "l.json", problems);
        ASSERT_EQ(problems.size(), 1u) << c.field;
        EXPECT_NE(problems[0].find(std::string("p.json: presets[0]: ") + c.field), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("out of range"), std::string::npos) << problems[0];
        const auto* a = static_cast<const V3::BotPresetV3*>(catalogue->Find("A"));
        ASSERT_NE(a, nullptr);
        const nlohmann::json read = {{"traceDuration", a->TraceDuration()},
                                     {"stepDuration", a->StepDuration()},
                                     {"waitTimeBetweenDecisions", a->WaitTimeBetweenDecisions()},
                                     {"maxBuildingsMove", a->MaxBuildingsMove()},
                                     {"fightersInSegment", a->FightersInSegment()},
                                     {"targetReachedTimeBoost", a->TargetReachedTimeBoost()},
                                     {"forcesBalanceFactor", a->ForcesBalanceFactor()},
                                     {"alivePlayerBuildingsLimit", a->AlivePlayerBuildingsLimit()},
                                     {"endgameMoveSources", a->EndgameMoveSources()},
                                     {"wastedGrowthFactor", a->WastedGrowthFactor()}};
        EXPECT_FLOAT_EQ(read[c.field].get<float>(), c.expected) << c.field;
    }
}

TEST(PresetCatalogueTest, BadEntriesAreNamedAndSkipped) {
    struct Case {
        const char* presets;
        const char* ladder;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"presets": [{"name": "A", "stepDuration": 0}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "p.json: presets[0]: stepDuration"},
        {R"({"presets": [{"name": "A", "fightersInSegment": 0}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "fightersInSegment"},
        {R"({"presets": [{"name": "A", "commandInDecisionOrder": [3, 1]}]})",
         R"({"levels": [{"presets": [{"preset": "A"}]}]})", "commandInDecisionOrder"},
        {R"({"presets": [{"name": "A", "scoring": "Best"}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "p.json: presets[0]: scoring: \"Best\" is not"},
        {R"({"presets": [{"name": "A", "decisionPause": [2, 1]}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "decisionPause"},
        {R"({"presets": [{"name": "A", "ordersPerDecision": 9}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "ordersPerDecision: 9 is out of range"},
        {R"({"presets": [{"name": "A"}, {"name": "A"}]})", R"({"levels": [{"presets": [{"preset": "A"}]}]})",
         "duplicate preset"},
        {R"({"presets": [{"name": "A"}]})", R"({"levels": [{"presets": [{"preset": "B"}]}]})",
         "l.json: levels[0].presets[0].preset: unknown preset \"B\""},
        {R"({"presets": [{"name": "A"}]})", R"({"levels": [{"winsToLevelUp": 0, "presets": [{"preset": "A"}]}]})",
         "l.json: levels[0].winsToLevelUp"},
        {R"({"presets": [{"name": "A"}]})",
         R"({"levels": [{"heldSidesJoinAfter": 1e9, "presets": [{"preset": "A"}]}]})",
         "l.json: levels[0].heldSidesJoinAfter"},
        {R"({"presets": [{"name": "A"}]})", R"({"levels": [{"presets": [{"preset": "A", "weight": -1}]}]})",
         "weight"},
        {R"([1, 2])", R"({"levels": []})", "p.json: presets: missing"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto catalogue =
            PresetCatalogue::FromJson(json::parse(c.presets), "p.json", json::parse(c.ladder), "l.json", problems);
        bool found = false;
        for (const std::string& problem : problems) found = found || problem.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.problem;
        // Whatever was wrong, the bots still get a preset.
        ASSERT_FALSE(catalogue->Ladder().empty());
        EXPECT_NE(catalogue->Ladder().front().Preset.front().Preset, nullptr);
        const auto* first = static_cast<const V3::BotPresetV3*>(catalogue->Ladder().front().Preset.front().Preset);
        EXPECT_GT(first->StepDuration(), 0);
        EXPECT_GE(first->FightersInSegment(), 1);
    }
}

}  // namespace
}  // namespace Tessel::Bot
