/*
 * Runs whole battles through RunBattle and checks that equal options replay to an equal outcome
 * whatever the number of workers, that the options take effect, and that bad ones come back as
 * text in the outcome's `error`. Most tests start from ShortBattle and change a few fields. The
 * replay tests first make sure that the battle ran and that something happened in it, as two empty
 * battles would match and prove nothing.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/SimulateCommand.h"

namespace {

using App::BattleOutcome;
using App::RunBattle;
using App::SimulateOptions;

// 2400 frames of level 5 with seed 3, the common starting point. A `workers` of 0 asks for all of
// them.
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

    // One thread runs the bots' tasks inline, two give them a worker of their own.
    for (int workers : {1, 2, 0}) {
        SCOPED_TRACE(workers);
        // Only `workers` differs from the first run. The round with 1 repeats it exactly, which
        // separates plain randomness from an effect of threading.
        const BattleOutcome again = RunBattle(ShortBattle(workers));
        EXPECT_TRUE(first.SameResult(again)) << App::FormatOutcome(first, false) << App::FormatOutcome(again, false);
    }
}

// The shipped presets (balance scoring, towers and group collisions in the
// prediction, candidates spread over the workers) replay exactly on a level with
// towers and many sides, with one worker and with all.
TEST(SimulateTest, ShippedPresetsReplayTheSameWithOneWorkerAndWithAll) {
    for (const char* preset : {"Starter", "Skilled", "Master"}) {
        SCOPED_TRACE(preset);
        SimulateOptions options = ShortBattle(1);
        options.level = 11;
        options.frames = 60 * 25;
        options.player = App::SidePlayer::Greedy;
        options.botPreset = preset;
        const BattleOutcome one = RunBattle(options);
        ASSERT_TRUE(one.error.empty()) << one.error;
        int sends = 0;
        // The first side is left out: the greedy player runs it here, and its sends would hide
        // computer sides that do nothing.
        for (PlayerType side : {PlayerType::Second, PlayerType::Third, PlayerType::Fourth})
            sends += one.sends[ToIndex(side)];
        EXPECT_GT(sends, 0);
        options.workers = 0;
        const BattleOutcome all = RunBattle(options);
        EXPECT_TRUE(one.SameResult(all)) << App::FormatOutcome(one, false) << App::FormatOutcome(all, false);
    }
}

// Also shows that SameResult can tell two battles apart; if it always answered true, the replay
// tests would pass for nothing.
TEST(SimulateTest, OtherSeedPlaysAnotherBattle) {
    SimulateOptions options = ShortBattle(1);
    const BattleOutcome first = RunBattle(options);
    options.seed = 4;
    EXPECT_FALSE(first.SameResult(RunBattle(options)));
}

TEST(SimulateTest, IdlePlayerNeverSends) {
    SimulateOptions options = ShortBattle(1);
    options.player = App::SidePlayer::Idle;
    options.frames = 60 * 10;
    const BattleOutcome outcome = RunBattle(options);
    // Checked before the sends, since a battle that never ran could show zero sends as well.
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(outcome.sends[ToIndex(PlayerType::First)], 0);
}

TEST(SimulateTest, ComputerSidesTakeAForcedPresetOrTheBaseline) {
    SimulateOptions options = ShortBattle(1);
    options.frames = 60 * 10;
    options.botPreset = "Veteran";
    EXPECT_EQ(RunBattle(options).preset, "Veteran");
    options.botPreset = "NoSuchPreset";
    EXPECT_NE(RunBattle(options).error.find("NoSuchPreset"), std::string::npos);
    // The unknown name from the step before must go, or it would still be in the options of the
    // greedy run.
    options.botPreset.clear();
    options.botsGreedy = true;
    const BattleOutcome greedy = RunBattle(options);
    EXPECT_EQ(greedy.preset, "greedy");
    EXPECT_GT(greedy.sends[ToIndex(PlayerType::Second)], 0);
}

TEST(SimulateTest, StagePicksTheStageOfTheLevelAndEverySideIsListed) {
    // Level 10: one computer side on its first stage, three on its last.
    SimulateOptions options = ShortBattle(1);
    options.level = 10;
    options.frames = 60;
    // The count includes the player: two sides are the player and one computer side, four are the
    // player and three. Stages count from 0, so 2 is the third.
    ASSERT_EQ(RunBattle(options).sides.size(), 2u);
    options.stage = 2;
    const BattleOutcome last = RunBattle(options);
    ASSERT_TRUE(last.error.empty()) << last.error;
    EXPECT_EQ(last.sides.size(), 4u);
    EXPECT_EQ(last.played.stage, 2);
}

TEST(SimulateTest, LevelOutsideTheListIsAnError) {
    SimulateOptions options = ShortBattle(1);
    options.level = 999;
    const BattleOutcome outcome = RunBattle(options);
    EXPECT_NE(outcome.error.find("999"), std::string::npos) << outcome.error;
    EXPECT_NE(App::FormatOutcome(outcome, true).find("\"error\""), std::string::npos);
}

TEST(SimulateTest, OptionsBeyondTheCommandLinesRangesAreAnErrorFromCodeToo) {
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // a type of its own and `auto` could not be deduced from the list.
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
    // "1/60x" must fail on the character left over, and "5" although it is a number, so there is
    // an upper limit as well as a lower one.
    const Case cases[] = {{"1/60", true, 1.0f / 60}, {"0.02", true, 0.02f}, {"1/0", false, 0}, {"0", false, 0},
                          {"-0.1", false, 0},        {"abc", false, 0},     {"1/60x", false, 0}, {"nan", false, 0},
                          {"5", false, 0}};
    for (const Case& c : cases) {
        // Looked at only after a successful parse; what a failed one leaves here is not checked.
        float step = -1;
        EXPECT_EQ(App::ParseStep(c.text, step), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(step, c.step) << c.text;
        }
    }
}

}  // namespace
