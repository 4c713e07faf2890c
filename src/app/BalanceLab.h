#pragma once
// The balance lab behind `tessel simulate --battles / --levels / --matrix`: many
// headless battles played in child processes of this program, as many at once as
// there are cores (each with its share of them), a separate process for each
// battle or run of a series' battles, so nothing of one battle reaches another
// (a battle builds its engine anew); one JSON record a battle; win rates per side, per level and preset,
// and a matrix of every preset (and the greedy baseline) against every other with
// both seats played.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/SimulateCommand.h"

namespace CLI {
class App;
}

namespace App {

struct UpgradeLevels {
    int start = 1;
    int spawn = 1;
};

// What a player who buys an upgrade every second win holds on `level` (one stage
// won a level): start population and growth bought in turn, start first.
UpgradeLevels DefaultPlayerUpgrades(int level);

// playerStartLevel / playerSpawnLevel value: the computer sides' level on that
// level without their random spread, for battles of equal upgrades.
inline constexpr int MATCH_BOT_UPGRADES = -1;

// The options a battle is played with: upgrade levels left at 0 or
// MATCH_BOT_UPGRADES resolved to numbers.
SimulateOptions ResolveOptions(const SimulateOptions& options);

// "1-20", "2,4,6", "1-5,12": the level numbers in order; false for anything else.
bool ParseLevelNumbers(const std::string& text, std::vector<int>& levels);

// One record a battle (what was played and how it ended), and back.
nlohmann::json ToJson(const BattleOutcome& outcome);
BattleOutcome OutcomeFromJson(const nlohmann::json& record);

// The `simulate` arguments that play `battle` again in a child process, on
// `battle.workers` threads (0 counts as one).
std::vector<std::string> ChildArguments(const SimulateOptions& battle);

struct LabRun {
    std::string executable;  // this program; empty: /proc/self/exe
    int jobs = 0;            // battles at once; 0: every core
    std::ostream* progress = nullptr;
    // Battles of a series (the same but for consecutive seeds) one process plays
    // in turn, sparing each after the first a process start; 0: picked from the
    // series' length, so every process still gets several turns.
    int batch = 0;
};

// How battles side by side share the machine: `processes` of them at once, each
// on `workers` threads of its own (its main thread included).
struct CoreShare {
    int processes = 1;
    int workers = 1;
};
// `jobs` battles at once (0: one a core), no more than there are battles, and the
// cores split evenly between them, so that together they ask for no more threads
// than there are cores and a short series still uses them all.
CoreShare ShareCores(int cores, int jobs, std::size_t battles);

// Runs this program once for every argument list, as many at once as `run.jobs`,
// and reads the battle records each printed (one a line), in the order given. A
// process that fails adds a record with the error.
std::vector<std::vector<BattleOutcome>> RunProcesses(const std::vector<std::vector<std::string>>& children,
                                                     const LabRun& run);
// Plays every battle in child processes and returns the outcomes in the order of
// `battles`; a run of battles that differ only in consecutive seeds may share a
// process (LabRun::batch). A battle whose process fails has its error set.
std::vector<BattleOutcome> RunBattles(const std::vector<SimulateOptions>& battles, const LabRun& run);

// Every configuration (level by bot preset) for `seeds` consecutive seeds.
std::vector<SimulateOptions> SeriesBattles(const SimulateOptions& base, const std::vector<int>& levels,
                                           const std::vector<std::string>& botPresets, int seeds);
// Wins of every side that played (none too), and the player side's win rate by
// level and by the computer sides' preset.
std::string FormatLab(const std::vector<BattleOutcome>& outcomes, bool json);

// The greedy baseline's name among the matrix entries.
inline constexpr const char* GREEDY = "greedy";

// Every ordered pair of distinct entries (a preset name or GREEDY) on every level
// and seed: the first entry plays the player's side, the second the computer
// sides, so the pair and its reverse play both seats. Upgrades are equal.
std::vector<SimulateOptions> MatrixBattles(const std::vector<std::string>& entries,
                                           const std::vector<int>& levels, int seeds,
                                           std::uint64_t firstSeed);
// Row entry's win rate against the column entry, both seats together.
std::string FormatMatrix(const std::vector<std::string>& entries, const std::vector<BattleOutcome>& outcomes,
                         bool json);

// One player's way through the levels, as the game would take it: every stage
// played until it is won (after `tries` lost battles the next one is taken and the
// stage counts as a wall), the difficulty ladder carried from battle to battle and
// the upgrades growing with the stages won (DefaultPlayerUpgrades). `each` hears
// every battle as it ends.
std::vector<BattleOutcome> PlayCampaign(const SimulateOptions& base, const std::vector<int>& levels,
                                        int tries,
                                        const std::function<void(const BattleOutcome&)>& each = {});
// The player side's win rate on every level of the campaigns, the battles it took
// and the stages left as walls.
std::string FormatCampaign(const std::vector<BattleOutcome>& outcomes, bool json);

// The lab's flags of `simulate`.
struct LabFlags {
    int battles = 1;         // seeds for every level and preset (matrix: every cell and level)
    std::string levels;      // level list; empty: --level (matrix: 2,4,6,13)
    std::string botPresets;  // computer sides' presets, a list or "all"; empty: the ladder's
    bool matrix = false;
    std::string entries;    // matrix entries, a list or "all" (every preset and the greedy baseline)
    bool campaign = false;  // --battles campaigns through --levels (default 1-20)
    int tries = 10;         // campaign battles a stage before it counts as a wall
    int jobs = 0;           // battles at once; 0: every core
    std::string records;    // file for one JSON record a battle
    std::string executable;
    bool here = false;      // play the series in this process, one battle after another
};

void AddLabOptions(CLI::App& command, LabFlags& flags);
// True when the flags ask for more than one battle.
bool IsLabRun(const LabFlags& flags);
// Plays the battles the flags describe around `base`; returns the exit code.
int RunLab(const LabFlags& flags, const SimulateOptions& base, bool json, std::ostream& out,
           std::ostream& err);

}  // namespace App
