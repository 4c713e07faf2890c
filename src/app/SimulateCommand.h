#pragma once
// `tessel simulate`: headless battles (no window, no audio) on the shipped
// content, every computer side played by its bot (or the greedy baseline) and
// the player by a bot, the greedy baseline or nobody. The same flags give the same outcome: a seeded generator, a fixed step
// and bot results collected at fixed frames. Only the measured frame times vary.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "flow/StopType.h"

class Building;
class ForcesBalance;

namespace CLI {
class App;
}

namespace App {

// Who plays a side: a bot, nobody, or the lab's greedy baseline (GreedyPlayer).
enum class SidePlayer { Bot, Idle, Greedy };

struct SimulateOptions {
    int level = 1;  // 1 = the first level of the list
    int stage = 0;  // 0 = the level's first stage
    std::uint64_t seed = 1;
    int frames = 0;  // 0: until the battle ends, at most MAX_GAME_SECONDS
    float dt = 1.0f / 60.0f;
    SidePlayer player = SidePlayer::Bot;
    std::string playerPreset;  // empty: the easiest preset of the ladder
    int workers = 0;           // 0: all cores; n: n threads for fighters and bot tasks
    int botLevel = 0;          // difficulty level of the computer sides
    std::string botPreset;     // empty: the ladder picks the computer sides' preset
    bool botsGreedy = false;   // the computer sides are played by the greedy baseline
    // The player side's upgrade levels; 0: what a player who buys an upgrade
    // every second win holds on `level` (DefaultPlayerUpgrades).
    int playerStartLevel = 0;
    int playerSpawnLevel = 0;
    // Progress before the battle: the absolute level (stages won + 1; 0: `level`)
    // and the ladder's counters beside `botLevel`.
    int absoluteLevel = 0;
    int ladderWins = 0;
    int ladderLoses = 0;
    int fightsPassed = 0;
    std::string record;        // a replay of the battle is written here; empty: none
};

// The difficulty ladder's persisted state.
struct LadderState {
    int level = 0;
    int wins = 0;
    int loses = 0;
    int fightsPassed = 0;
};

// One side at the end of a battle.
struct SideResult {
    PlayerType side = PlayerType::Neutral;
    int buildings = 0;
    float forces = 0;  // units in its buildings and on the way
};

struct BattleOutcome {
    std::string level;
    std::string winner = "none";    // side name, or "none" when the frame limit came first
    std::string stopType = "None";  // "Win", "Lose" or "None"
    std::string preset;             // of the computer sides
    float duration = 0;             // seconds of game time from the start of the battle
    int frames = 0;
    std::array<int, PLAYER_TYPE_COUNT> captures{};
    std::array<int, PLAYER_TYPE_COUNT> sends{};
    std::uint64_t endStateHash = 0;  // owners and populations of every building at the end
    double frameP50Ms = 0;
    double frameP99Ms = 0;
    std::string error;  // empty when the battle could run
    // What was played: the options as the battle resolved them.
    SimulateOptions played;
    std::vector<SideResult> sides;  // every side of the stage but neutral, also those wiped out
    int stageCount = 0;             // stages of the level
    LadderState ladderAfter;        // as the battle's end moved it
    double wallSeconds = 0;         // of the battle loop, boot left out

    // Everything but the measured times.
    bool SameResult(const BattleOutcome& other) const;
};

inline constexpr float MAX_GAME_SECONDS = 600.0f;
// The ranges of the options (--help states them).
inline constexpr double MIN_STEP_SECONDS = 1.0 / 1000.0;
inline constexpr double MAX_STEP_SECONDS = 1.0 / 10.0;
inline constexpr int MAX_LEVEL_OPTION = 100'000;  // and no more than the level list holds
inline constexpr int MAX_FRAMES_OPTION = 1'000'000;
inline constexpr int MAX_WORKERS_OPTION = 256;
inline constexpr int MAX_BATTLES_OPTION = 10'000;

// Owners and populations of the buildings after `frames` battle frames.
std::uint64_t HashEndState(const std::vector<Building*>& buildings, int frames);
// The stop type and winner of a battle that stopped with `stop` (none: it was still
// running); the winner of a lost battle is the strongest computer side in `forces`.
void SetStop(BattleOutcome& outcome, std::optional<StopType> stop, const ForcesBalance* forces);
// The sides owning any of `buildings`, neutral left out, in side order.
std::vector<PlayerType> SidesOf(const std::vector<Building*>& buildings);
// Buildings and units of each of `sides` (also those wiped out).
std::vector<SideResult> SideResults(const std::vector<PlayerType>& sides, const std::vector<Building*>& buildings,
                                    const ForcesBalance& forces);

BattleOutcome RunBattle(const SimulateOptions& options);
std::string FormatOutcome(const BattleOutcome& outcome, bool json);
// "1/60" or a decimal number of seconds from MIN_STEP_SECONDS to MAX_STEP_SECONDS; false otherwise.
bool ParseStep(const std::string& text, float& step);
// What the options ask that the content does not have (a level past the list, an
// unknown preset), as one line naming the option; empty when they fit.
std::string CheckAgainstContent(const SimulateOptions& options);

// Adds the subcommand; when it runs, `exitCode` receives its result.
void AddSimulateCommand(CLI::App& app, int& exitCode);

}  // namespace App
