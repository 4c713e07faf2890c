#include <string>

#include <gtest/gtest.h>

#include "app/SimulateCommand.h"

namespace {

using App::BattleOutcome;
using App::RunBattle;
using App::SimulateOptions;

SimulateOptions ShortBattle(int workers) {
    SimulateOptions options;
    options.level = 5;
    options.seed = 3;
    options.frames = 60 * 40;  // long enough for many decisions and captures
    options.workers = workers;
    return options;
}

TEST(SimulateTest, SameSeedGivesTheSameBattleWithAnyNumberOfWorkers) {
    const BattleOutcome first = RunBattle(ShortBattle(1));
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_GT(first.sends[ToIndex(PlayerType::First)], 0);
    int captures = 0;
    for (int count : first.captures) captures += count;
    EXPECT_GT(captures, 0);

    const BattleOutcome again = RunBattle(ShortBattle(1));
    EXPECT_TRUE(first.SameResult(again)) << App::FormatOutcome(first, false) << App::FormatOutcome(again, false);
    const BattleOutcome allCores = RunBattle(ShortBattle(0));
    EXPECT_TRUE(first.SameResult(allCores)) << App::FormatOutcome(first, false) << App::FormatOutcome(allCores, false);
}

TEST(SimulateTest, OtherSeedPlaysAnotherBattle) {
    SimulateOptions options = ShortBattle(1);
    const BattleOutcome first = RunBattle(options);
    options.seed = 4;
    EXPECT_FALSE(first.SameResult(RunBattle(options)));
}

TEST(SimulateTest, IdlePlayerNeverSends) {
    SimulateOptions options = ShortBattle(1);
    options.playerIsBot = false;
    options.frames = 60 * 10;
    const BattleOutcome outcome = RunBattle(options);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(outcome.sends[ToIndex(PlayerType::First)], 0);
}

TEST(SimulateTest, LevelOutsideTheListIsAnError) {
    SimulateOptions options = ShortBattle(1);
    options.level = 999;
    const BattleOutcome outcome = RunBattle(options);
    EXPECT_NE(outcome.error.find("999"), std::string::npos) << outcome.error;
    EXPECT_NE(App::FormatOutcome(outcome, true).find("\"error\""), std::string::npos);
}

TEST(SimulateTest, OptionsBeyondTheCommandLinesRangesAreAnErrorFromCodeToo) {
    for (auto change : {+[](SimulateOptions& o) { o.dt = 1e-7f; }, +[](SimulateOptions& o) { o.dt = 1e-30f; },
                        +[](SimulateOptions& o) { o.workers = 65536; }, +[](SimulateOptions& o) { o.frames = -1; }}) {
        SimulateOptions options = ShortBattle(1);
        change(options);
        EXPECT_NE(RunBattle(options).error.find("outside what a battle can run"), std::string::npos);
    }
}

TEST(SimulateTest, StepParsing) {
    struct Case {
        const char* text;
        bool ok;
        float step;
    };
    const Case cases[] = {{"1/60", true, 1.0f / 60}, {"0.02", true, 0.02f}, {"1/0", false, 0}, {"0", false, 0},
                          {"-0.1", false, 0},        {"abc", false, 0},     {"1/60x", false, 0}, {"nan", false, 0},
                          {"5", false, 0}};
    for (const Case& c : cases) {
        float step = -1;
        EXPECT_EQ(App::ParseStep(c.text, step), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(step, c.step) << c.text;
        }
    }
}

}  // namespace
