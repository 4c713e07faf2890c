/*
 * Checks the balance lab's building blocks and then whole battles. The early tests cover parsing,
 * core sharing and the lists of battles to play; the middle ones feed made-up outcomes from
 * Finished into the records and summaries. The last ones play real battles, as a campaign and in
 * child processes, and compare what each battle reports with what it should have carried over or
 * repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/BalanceLab.h"
#include "app/SimulateCommand.h"

namespace {

using namespace App;

// One bad part refuses the whole text: a reversed or open range, an empty item, a letter, a zero,
// a negative or a far too large number.
TEST(BalanceLabTest, LevelListsReadRangesAndListsAndRefuseTheRest) {
    struct Case {
        const char* text;
        std::vector<int> levels;  // empty: refused
    };
    const Case cases[] = {{"1-3", {1, 2, 3}},
                          {"2,4,6", {2, 4, 6}},
                          {"1-2,7", {1, 2, 7}},
                          {"12", {12}},
                          {"", {}},
                          {"3-1", {}},
                          {"0", {}},
                          {"1,,2", {}},
                          {"a", {}},
                          {"1-", {}},
                          {"99999", {}},
                          {"-4", {}}};
    for (const Case& c : cases) {
        std::vector<int> levels;
        // The return value must be true exactly when the case expects levels; what a refused text
        // leaves in the list is not checked.
        EXPECT_EQ(ParseLevelNumbers(c.text, levels), !c.levels.empty()) << c.text;
        if (!c.levels.empty()) {
            EXPECT_EQ(levels, c.levels) << c.text;
        }
    }
}

// Battles side by side never ask for more threads than there are cores, and a
// series shorter than the cores gives each battle a larger share.
TEST(BalanceLabTest, BattlesShareTheCoresWithoutAskingForMore) {
    struct Case {
        int cores, jobs;
        std::size_t battles;
        int processes, workers;
    };
    // With 15 cores and no job count, 20 battles give 15 processes of one worker, and 5 battles
    // give 5 of 15 / 5 = 3. Four jobs get 15 / 4 = 3 workers, rounded down. Forty explicit jobs
    // are kept, with the least share of one worker. No battles still give one process, and zero
    // cores count as one.
    const Case cases[] = {{15, 0, 20, 15, 1}, {15, 0, 5, 5, 3},  {15, 3, 20, 3, 5}, {15, 1, 20, 1, 15},
                          {15, 4, 20, 4, 3},  {15, 40, 100, 40, 1}, {8, 0, 0, 1, 8},  {0, 0, 3, 1, 1}};
    for (const Case& c : cases) {
        const CoreShare share = ShareCores(c.cores, c.jobs, c.battles);
        EXPECT_EQ(share.processes, c.processes) << c.cores << " cores, jobs " << c.jobs << ", " << c.battles;
        EXPECT_EQ(share.workers, c.workers) << c.cores << " cores, jobs " << c.jobs << ", " << c.battles;
    }
    SimulateOptions battle;
    battle.workers = 3;
    const std::vector<std::string> args = ChildArguments(battle);
    const auto workers = std::find(args.begin(), args.end(), "--workers");
    // Stops the test here if the option is absent, because the next line reads the argument after
    // it.
    ASSERT_NE(workers, args.end());
    EXPECT_EQ(*std::next(workers), "3");
}

// `--bot-preset Master --battles 20` plays Master in all twenty; a list of presets
// plays each in turn, the greedy baseline too.
TEST(BalanceLabTest, SeriesPlaysTheGivenPresetOrEachOfTheList) {
    SimulateOptions base;
    base.seed = 7;
    base.botPreset = "Master";
    // An empty preset list keeps the base preset. One level and three battles give the seeds 7, 8
    // and 9.
    const std::vector<SimulateOptions> kept = SeriesBattles(base, {19}, {}, 3);
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].botPreset, "Master");
        EXPECT_EQ(kept[i].seed, 7 + i);
        EXPECT_EQ(kept[i].level, 19);
    }
    // The list overrides the base's "Master". The greedy entry becomes a flag with an empty preset
    // name, not a preset called by that constant.
    const std::vector<SimulateOptions> listed = SeriesBattles(base, {2}, {"Starter", GREEDY}, 1);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].botPreset, "Starter");
    EXPECT_FALSE(listed[0].botsGreedy);
    EXPECT_TRUE(listed[1].botPreset.empty());
    EXPECT_TRUE(listed[1].botsGreedy);
}

// Both upgrades start at 1 and the bought ones alternate. Level 19 has 18 wins and so 9 upgrades,
// 5 for start and 4 for spawn, giving {6, 5}. Level 20 has 19 / 2 = 9 as well, so nothing changes.
TEST(BalanceLabTest, DefaultUpgradesAreOneEverySecondWinStartPopulationFirst) {
    struct Case {
        int level;
        UpgradeLevels expected;
    };
    // On level L the player has won L - 1 stages and bought (L - 1) / 2 upgrades.
    const Case cases[] = {{1, {1, 1}}, {2, {1, 1}},  {3, {2, 1}}, {5, {2, 2}},
                          {7, {3, 2}}, {19, {6, 5}}, {20, {6, 5}}};
    for (const Case& c : cases) {
        const UpgradeLevels levels = DefaultPlayerUpgrades(c.level);
        EXPECT_EQ(levels.start, c.expected.start) << c.level;
        EXPECT_EQ(levels.spawn, c.expected.spawn) << c.level;
    }
    SimulateOptions options;
    options.level = 19;
    options.playerSpawnLevel = 9;
    const SimulateOptions resolved = ResolveOptions(options);
    EXPECT_EQ(resolved.playerStartLevel, 6);
    EXPECT_EQ(resolved.playerSpawnLevel, 9);  // set ones are kept
}

// Builds an outcome without playing a battle. Any stop type other than "Win" names Second as the
// winner, and Third never wins, which the summary test relies on.
BattleOutcome Finished(SidePlayer player, const std::string& playerPreset, bool botsGreedy,
                       const std::string& botPreset, const char* stopType) {
    BattleOutcome outcome;
    outcome.played.player = player;
    outcome.played.playerPreset = playerPreset;
    outcome.played.botsGreedy = botsGreedy;
    outcome.played.botPreset = botPreset;
    outcome.stopType = stopType;
    outcome.winner = std::string(stopType) == "Win" ? "First" : "Second";
    outcome.sides = {{PlayerType::First, 1, 10}, {PlayerType::Second, 0, 0}, {PlayerType::Third, 2, 5}};
    return outcome;
}

TEST(BalanceLabTest, RecordsCarryWhatWasPlayedAndHowItEnded) {
    BattleOutcome outcome = Finished(SidePlayer::Greedy, "", false, "Master", "Lose");
    outcome.played.level = 14;
    outcome.played.stage = 2;
    outcome.played.seed = 77;
    outcome.played.playerStartLevel = 4;
    outcome.played.playerSpawnLevel = 3;
    outcome.level = "level_14";
    outcome.captures[ToIndex(PlayerType::Third)] = 6;
    // Too large for a signed 64-bit integer and not exact as a double, so it needs an unsigned
    // path through the JSON.
    outcome.endStateHash = 0xfeedbeef12345678ull;
    // Goes through dumped text and back, not just a JSON object in memory, so the written form is
    // tested as well.
    const BattleOutcome back = OutcomeFromJson(nlohmann::json::parse(ToJson(outcome).dump()));
    EXPECT_TRUE(back.SameResult(outcome));
    EXPECT_EQ(back.played.level, 14);
    EXPECT_EQ(back.played.stage, 2);
    EXPECT_EQ(back.played.seed, 77u);
    EXPECT_EQ(back.played.player, SidePlayer::Greedy);
    EXPECT_EQ(back.played.botPreset, "Master");
    EXPECT_EQ(back.played.playerStartLevel, 4);
    EXPECT_EQ(back.played.playerSpawnLevel, 3);
    ASSERT_EQ(back.sides.size(), 3u);
    EXPECT_EQ(back.sides[2].side, PlayerType::Third);
    EXPECT_EQ(back.sides[2].buildings, 2);
    // A record of the wrong shape must come back as an outcome with its error set.
    EXPECT_FALSE(OutcomeFromJson(nlohmann::json::array()).error.empty());
}

// The two outcomes are won by First and Second, so Third must appear with 0 wins in place of being
// left out.
TEST(BalanceLabTest, SummaryListsEverySideThatPlayedAlsoWithoutAWin) {
    const std::vector<BattleOutcome> outcomes{Finished(SidePlayer::Greedy, "", false, "", "Win"),
                                              Finished(SidePlayer::Greedy, "", false, "", "Lose")};
    const std::string text = FormatLab(outcomes, false);
    for (const char* side : {"First", "Second", "Third"})
        EXPECT_NE(text.find(side), std::string::npos) << text;
    const nlohmann::json summary = nlohmann::json::parse(FormatLab(outcomes, true));
    EXPECT_EQ(summary["wins_per_side"]["Third"]["wins"], 0);
    EXPECT_EQ(summary["wins_per_side"]["Second"]["wins"], 1);
}

TEST(BalanceLabTest, MatrixPlaysEveryPairInBothSeatsAndCountsBothForARow) {
    const std::vector<std::string> entries{"Novice", "Master", GREEDY};
    const std::vector<SimulateOptions> battles = MatrixBattles(entries, {2, 4}, 3, 10);
    // Three entries make 3 * 2 = 6 ordered pairs, since nobody plays itself; with two levels and
    // three seeds that is 36 battles.
    EXPECT_EQ(battles.size(), 6u * 2 * 3);  // ordered pairs, levels, seeds
    int greedyFirst = 0, greedySecond = 0;
    for (const SimulateOptions& battle : battles) {
        greedyFirst += battle.player == SidePlayer::Greedy;
        greedySecond += battle.botsGreedy;
        EXPECT_EQ(battle.playerStartLevel, MATCH_BOT_UPGRADES);
    }
    // Greedy meets two opponents from each seat, on two levels with three seeds: 2 * 2 * 3 = 12.
    EXPECT_EQ(greedyFirst, 12);
    EXPECT_EQ(greedySecond, 12);

    // Master beats Novice from the player's seat once and from the computer seat once.
    const std::vector<BattleOutcome> outcomes{Finished(SidePlayer::Bot, "Master", false, "Novice", "Win"),
                                              Finished(SidePlayer::Bot, "Novice", false, "Master", "Lose"),
                                              Finished(SidePlayer::Bot, "Novice", false, "Master", "Win"),
                                              Finished(SidePlayer::Bot, "Master", false, "Novice", "None")};
    // Master's row counts the first outcome, won as the player, and the second, where Novice lost
    // to it. The third is a loss, and the "None" battle counts as played but not as won, so the
    // rate is 2 / 4.
    const nlohmann::json matrix = nlohmann::json::parse(FormatMatrix(entries, outcomes, true));
    for (const nlohmann::json& cell : matrix["matrix"])
        if (cell["row"] == "Master" && cell["column"] == "Novice") {
            EXPECT_EQ(cell["battles"], 4);
            EXPECT_DOUBLE_EQ(cell["win_rate"].get<double>(), 0.5);
        }
}

// A campaign carries the ladder and the progress from one battle to the next and
// plays every stage until it is won, or lost as often as it may be.
TEST(BalanceLabTest, CampaignCarriesTheLadderAndProgressFromBattleToBattle) {
    SimulateOptions base;
    base.seed = 5;
    base.player = SidePlayer::Greedy;
    base.frames = 60 * 60;
    const std::vector<BattleOutcome> won = PlayCampaign(base, {1, 2, 3}, 3);
    // Levels 1 and 2 add at least one battle each and level 3 two, so even a campaign without a
    // loss has four.
    ASSERT_GE(won.size(), 4u);  // level 3 has two stages
    int stagesWon = 0;
    for (std::size_t i = 0; i < won.size(); ++i) {
        const BattleOutcome& battle = won[i];
        ASSERT_TRUE(battle.error.empty()) << battle.error;
        // The absolute level moves on only with a win, so a retry after a loss must show the same
        // number, and the same default upgrades, as the battle before.
        EXPECT_EQ(battle.played.absoluteLevel, 1 + stagesWon);
        const UpgradeLevels upgrades = DefaultPlayerUpgrades(battle.played.absoluteLevel);
        EXPECT_EQ(battle.played.playerStartLevel, upgrades.start);
        EXPECT_EQ(battle.played.playerSpawnLevel, upgrades.spawn);
        // Each battle starts from the ladder state the previous one ended with. The seed must
        // differ too, or a retry could replay the battle just lost.
        if (i > 0) {
            EXPECT_EQ(battle.played.botLevel, won[i - 1].ladderAfter.level);
            EXPECT_EQ(battle.played.ladderWins, won[i - 1].ladderAfter.wins);
            EXPECT_EQ(battle.played.fightsPassed, won[i - 1].ladderAfter.fightsPassed);
            EXPECT_NE(battle.played.seed, won[i - 1].played.seed);
        }
        stagesWon += battle.stopType == "Win" ? 1 : 0;
    }
    EXPECT_EQ(won.back().played.level, 3);
    EXPECT_EQ(won.back().played.stage, 1);

    // Battles cut short are never won: each stage is tried as often as allowed, then left.
    base.frames = 30;
    const std::vector<BattleOutcome> walls = PlayCampaign(base, {1, 2}, 2);
    // Two levels tried twice each make four battles. With no win the absolute level stays at 1
    // throughout, and the report counts a single stage, lost as a wall.
    ASSERT_EQ(walls.size(), 4u);
    for (const BattleOutcome& battle : walls) EXPECT_EQ(battle.played.absoluteLevel, 1);
    EXPECT_NE(FormatCampaign(walls, false).find("1 of 1 stages walls"), std::string::npos)
        << FormatCampaign(walls, false);
}

// Only the seed varies between these battles, and the frame limit of 60 * 20 = 1200 keeps them
// short.
SimulateOptions ShortGreedyBattle(std::uint64_t seed) {
    SimulateOptions options;
    options.level = 5;
    options.seed = seed;
    options.frames = 60 * 20;
    options.player = SidePlayer::Greedy;
    options.botPreset = "Skilled";
    return options;
}

// Battles played in child processes of the real program give exactly what the
// same battles give in this process, whatever the threads, and a battle played
// after another in one child as in a process of its own.
TEST(BalanceLabTest, BattlesInTheirOwnProcessesPlayAsInThisOne) {
    const std::vector<SimulateOptions> battles{ShortGreedyBattle(3), ShortGreedyBattle(4)};
    std::vector<BattleOutcome> here;
    // Played here first to give the reference results that both ways of batching are compared
    // with.
    for (const SimulateOptions& battle : battles) here.push_back(RunBattle(battle));
    for (int batch : {1, 2}) {
        SCOPED_TRACE(batch == 1 ? "a process each" : "both in one process");
        // The outcomes must come back in the order of the battles, because they are compared by
        // index below.
        const std::vector<BattleOutcome> outcomes = RunBattles(battles, {TESSEL_TESSEL_BINARY, 2, nullptr, batch});
        ASSERT_EQ(outcomes.size(), 2u);
        for (std::size_t i = 0; i < battles.size(); ++i) {
            ASSERT_TRUE(outcomes[i].error.empty()) << outcomes[i].error;
            EXPECT_TRUE(here[i].SameResult(outcomes[i]))
                << FormatOutcome(here[i], false) << FormatOutcome(outcomes[i], false);
            EXPECT_EQ(outcomes[i].played.seed, battles[i].seed);
            EXPECT_EQ(outcomes[i].preset, "Skilled");
            // Makes sure the player's side really acted, since two battles in which nothing
            // happened would also compare equal.
            EXPECT_GT(outcomes[i].sends[ToIndex(PlayerType::First)], 0);
        }
    }
    // A program that can't be started must still yield an outcome for its battle, with the failure
    // in the error text.
    const std::vector<BattleOutcome> missing = RunBattles({battles[0]}, {"/nonexistent/tessel", 1, nullptr});
    EXPECT_FALSE(missing[0].error.empty());
}

}  // namespace
