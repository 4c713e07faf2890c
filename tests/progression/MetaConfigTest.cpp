/*
 * Checks the arithmetic of the balance curves and the reading of the balance from JSON. A curve is
 * a start value with level steps, read in one of two ways: the integral form adds up a gain for
 * each level passed, while the stairs form returns the value of the last step reached. The first
 * tests feed hand-made curves and a seeded bot spread straight to MetaConfig. The later ones parse
 * the shipped balance and a damaged one, where a bad field is reported and replaced by its
 * built-in form.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/AssetCatalogue.h"
#include "progression/MetaConfig.h"

namespace {

// Nothing is checked here, so a test can also build a curve without steps.
MetaConfig::Balance Curve(float start, std::vector<MetaConfig::GainBalance> steps) {
    MetaConfig::Balance balance;
    balance.Start = start;
    balance.GainBalance = std::move(steps);
    return balance;
}

}  // namespace

TEST(MetaConfig, IntegralCurveTable) {
    // A step's gain applies to the levels after it until the next step. Level 3 is 10 + 2 * 2 =
    // 14, level 5 is 10 + 4 * 2 = 18, and level 7 is 18 + 2 * 3 = 24.
    const auto twoSteps = Curve(10, {{1, 2}, {5, 3}});
    // Below its first step this curve stays at 10. At level 3 it jumps to 10 + 2 * 2 = 14, because
    // the gain is then counted for the levels since 1, not since 3.
    const auto lateStep = Curve(10, {{3, 2}});
    const auto none = Curve(7, {});
    struct Case {
        const MetaConfig::Balance* curve;
        int level;
        float expected;
    };
    const Case cases[] = {
        {&twoSteps, 1, 10}, {&twoSteps, 3, 14}, {&twoSteps, 5, 18}, {&twoSteps, 7, 24},
        {&twoSteps, 0, 10}, {&twoSteps, -4, 10},                      // below the first step
        {&twoSteps, 1000, 18 + 3 * 995},                              // the last gain keeps going
        {&lateStep, 1, 10}, {&lateStep, 2, 10}, {&lateStep, 3, 14},  // counted from level 1
        {&none, 1, 7},      {&none, 50, 7},
        {&twoSteps, INT_MAX, 18 + 3.0f * (static_cast<float>(INT_MAX) - 5)},  // no overflow at the end
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MetaConfig::GetBalanceValueByLevelIntegral(c.level, *c.curve), c.expected)
            << "level " << c.level;
}

TEST(MetaConfig, StairsCurveTable) {
    // Level 5 lies between the steps at 3 and 6 and so takes 10. Below level 3 the start value 1
    // applies.
    const auto stairs = Curve(1, {{3, 10}, {6, 20}, {9, 30}});
    // With a single step even level 1, which is below that step, gives 4 and not 99.
    const auto single = Curve(99, {{5, 4}});
    struct Case {
        const MetaConfig::Balance* curve;
        int level;
        float expected;
    };
    const Case cases[] = {
        {&stairs, 0, 1},  {&stairs, 2, 1},  {&stairs, 3, 10}, {&stairs, 5, 10}, {&stairs, 6, 20},
        {&stairs, 8, 20}, {&stairs, 9, 30}, {&stairs, 500, 30},
        {&single, 1, 4},  {&single, 5, 4},  {&single, 50, 4},  // one step: Start is never used
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MetaConfig::GetBalanceValueByLevelStairs(c.level, *c.curve), c.expected)
            << "level " << c.level;
}

TEST(MetaConfig, BotLevelIsOneAtFirstLevelAndSpreadsInsideTheOffset) {
    MetaConfig config;
    config._botUpgrade = 0.5f;
    config._botRandomOffset = 2;
    // The fixed seed makes the 400 draws below the same on each run, so seeing both ends of the
    // spread does not depend on luck.
    config.SetRandom(Platform::Random(42));
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 400; ++i) {
        // Level 1 is asked for between the other draws with the offset still at 2, which shows
        // that the spread is not applied there.
        EXPECT_FLOAT_EQ(config.GetBotUpgradeLevelsCap(1), 1);
        const float level = config.GetBotUpgradeLevelsCap(7);  // ceil(3.5) = 4, spread -2..+1
        EXPECT_GE(level, 2);
        EXPECT_LE(level, 5);
        sawLow |= level == 2;
        sawHigh |= level == 5;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // An offset of 0 leaves no spread, so the result is the plain rounded-up product: level 5
    // gives ceil(2.5) = 3.
    config._botRandomOffset = 0;
    for (int a = 2; a < 30; ++a)
        EXPECT_FLOAT_EQ(config.GetBotUpgradeLevelsCap(a), std::ceil(0.5f * static_cast<float>(a)));
}

TEST(MetaConfig, ShippedBalanceParsesCleanly) {
    Platform::AssetCatalogue catalogue;
    std::string error;
    auto object = catalogue.Load(META_CONFIG_REFERENCE, error);
    ASSERT_TRUE(object) << error;
    std::vector<std::string> problems;
    MetaConfig config = ParseMetaConfig(*object, META_CONFIG_REFERENCE, problems);
    // Asking for no problems at all means that a missing field fails here too, not just a
    // malformed one.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FLOAT_EQ(config.GetBoosterCost(1), 50);  // the first paid upgrade costs the curve's start
    // Every progress-dependent number stays positive and caps never fall as the player advances.
    for (int level = 1; level < 200; ++level) {
        EXPECT_GT(config.GetCommonCap(level), 0);
        // Caps are stairs and stay level between steps, so equality is allowed here. The booster
        // cost below must rise strictly with each level.
        EXPECT_GE(config.GetCommonCap(level + 1), config.GetCommonCap(level));
        EXPECT_GT(config.GetStartPopulation(level), 0);
        EXPECT_GT(config.GetGenerationSpeed(level), 0);
        EXPECT_GT(config.GetBoosterCost(level + 1), config.GetBoosterCost(level));
    }
}

TEST(MetaConfig, MalformedCurvesKeepBuiltInFormsAndNameTheField) {
    // Four fields are broken in different ways: no steps, steps in descending order, a level given
    // as text and a negative offset. Only generationSpeed is good, which shows that one bad field
    // does not cost the others their values.
    const auto root = nlohmann::json::parse(R"({
        "commonCap": {"start": 1, "gainBalance": []},
        "boostersCost": {"start": 1, "gainBalance": [{"level": 5, "value": 1}, {"level": 2, "value": 1}]},
        "startPopulation": {"start": 3, "gainBalance": [{"level": "one", "value": 1}]},
        "generationSpeed": {"start": 2, "gainBalance": [{"level": 1, "value": 0.5}]},
        "botRandomOffset": -1
    })");
    std::vector<std::string> problems;
    // A config built without JSON supplies the expected values, so changing the built-in balance
    // does not break this test.
    const MetaConfig defaults;
    MetaConfig config = ParseMetaConfig(root, "balance/meta.json", problems);
    EXPECT_FLOAT_EQ(config.GetCommonCap(1), defaults.GetCommonCap(1));
    EXPECT_FLOAT_EQ(config.GetBoosterCost(3), defaults.GetBoosterCost(3));
    EXPECT_FLOAT_EQ(config.GetStartPopulation(3), defaults.GetStartPopulation(3));
    // The curve gives 2 + 2 * 0.5 = 3 at level 3.
    EXPECT_FLOAT_EQ(config.GetGenerationSpeed(3), 3);  // the good curve is taken
    EXPECT_EQ(config._botRandomOffset, defaults._botRandomOffset);
    auto mentions = [&](const std::string& fragment) {
        for (const auto& p : problems)
            if (p.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("balance/meta.json: commonCap.gainBalance: a stairs curve needs at least one step"));
    EXPECT_TRUE(mentions("balance/meta.json: boostersCost.gainBalance[1].level: steps must be in ascending"));
    EXPECT_TRUE(mentions("balance/meta.json: startPopulation.gainBalance[0]"));
    EXPECT_TRUE(mentions("balance/meta.json: botRandomOffset"));
    // This field is absent from the JSON, and absence is reported just like a bad value.
    EXPECT_TRUE(mentions("balance/meta.json: neutralRate: missing"));
}
