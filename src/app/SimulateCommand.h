#pragma once
// `tessel simulate`: headless battles (no window, no audio) on the shipped
// content, every computer side played by its bot and the player by a bot or
// idle. The same flags give the same outcome: a seeded generator, a fixed step
// and bot results collected at fixed frames. Only the measured frame times vary.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"

class Building;
class ForcesBalance;

namespace CLI {
class App;
}

namespace App {

struct SimulateOptions {
    int level = 1;  // 1 = the first level of the list
    std::uint64_t seed = 1;
    int frames = 0;  // 0: until the battle ends, at most MAX_GAME_SECONDS
    float dt = 1.0f / 60.0f;
    bool playerIsBot = true;
    std::string playerPreset;  // empty: the easiest preset of the ladder
    int workers = 0;           // 0: all cores; n: n threads for fighters and bot tasks
    int botLevel = 0;          // difficulty level of the computer sides
    std::string record;        // a replay of the battle is written here; empty: none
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
// The value below which `share` (0 to 1) of the values lie; 0 for none.
double Percentile(std::vector<double> values, double share);
// The strongest computer side still alive (the winner when the player lost), or Neutral.
PlayerType StrongestBot(const ForcesBalance& forces);

BattleOutcome RunBattle(const SimulateOptions& options);
std::string FormatOutcome(const BattleOutcome& outcome, bool json);
// Battles on `count` consecutive seeds from `options.seed`, the computer sides
// cycling through the difficulty levels; win rates per side and per preset.
std::string FormatSeries(const std::vector<BattleOutcome>& outcomes, bool json);
std::vector<BattleOutcome> RunSeries(const SimulateOptions& options, int count);
// "1/60" or a decimal number of seconds from MIN_STEP_SECONDS to MAX_STEP_SECONDS; false otherwise.
bool ParseStep(const std::string& text, float& step);
// What the options ask that the content does not have (a level past the list, an
// unknown preset), as one line naming the option; empty when they fit.
std::string CheckAgainstContent(const SimulateOptions& options);

// Adds the subcommand; when it runs, `exitCode` receives its result.
void AddSimulateCommand(CLI::App& app, int& exitCode);

}  // namespace App
