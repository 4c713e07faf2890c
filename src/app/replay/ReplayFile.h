#pragma once
// A recorded battle as a small text file: JSON lines, one record a line, so a cut
// or edited file is refused with the line at fault. In the order they appear:
//
//   {"replay":1,"program":"0.1","content":"...","origin":"window","level":5,...}   the start
//   {"building":0,"name":"Building","owner":"First","population":10,...}         one per building
//   {"collect":"Second","frame":45,"after":4}        a bot took up its calculation 4 frames on
//   {"order":"Second","frame":45,"sources":[3],"target":5}        sources sent, in this order
//   {"timeScale":0,"frame":400,"step":0.0166666675}              the frame step from here on
//   {"stop":"Break","frame":2210}                                 the player left the battle
//   {"end":2210,"frames":2180,"stopType":"Break",...,"hash":"..."}                the outcome
//
// Frames count from the start record: frame 1 is the first frame after it. A
// record marked "between" happened after its frame, outside the engine's frame.
// The start holds what the battle is made of (level, stage, the player's
// upgrades and skins, the clock and the random generators exactly as they
// stood, every building of the stage); the events hold what no seed decides.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/SimulateCommand.h"
#include "battlefield/PlayerType.h"
#include "flow/StopType.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace App {

// The layout of the file; a newer one is refused, the program version only warned about.
inline constexpr int REPLAY_FORMAT = 1;
inline constexpr const char* REPLAY_FROM_WINDOW = "window";
inline constexpr const char* REPLAY_FROM_SIMULATE = "simulate";

struct ReplayBuilding {
    std::string name;
    PlayerType owner = PlayerType::Neutral;
    int population = 0;
    int limit = 0;
    float rate = 0;                 // units per second
    std::optional<float> lastShot;  // towers: when they last looked for a target
};

// Sources sent to the target one after another in the same frame.
struct ReplayOrder {
    int frame = 0;
    PlayerType side = PlayerType::First;
    std::vector<int> sources;  // indices into the buildings
    int target = 0;
    bool between = false;
};

// A bot's calculation, started `after` frames before, was taken up.
struct ReplayCollect {
    int frame = 0;
    PlayerType side = PlayerType::Second;
    int after = 0;
};

// From this frame on the engine steps by `step` seconds at `timeScale`.
struct ReplayStep {
    int frame = 0;
    float step = 0;
    float timeScale = 1;
};

// The player left the battle (wins and losses follow from the battle itself).
struct ReplayStop {
    int frame = 0;
    StopType type = StopType::Break;
    bool between = false;
};

using ReplayEvent = std::variant<ReplayOrder, ReplayCollect, ReplayStep, ReplayStop>;
int FrameOf(const ReplayEvent& event);

// The player's state when the battle started.
struct ReplayProgress {
    int startUpgrade = 1;
    int spawnUpgrade = 1;
    int offlineUpgrade = 1;
    int absoluteLevel = 1;
    std::vector<std::string> skins;  // the selected skin ids
    int botLevel = 0;                // the computer sides' difficulty ladder
    int fightsPassed = 0;
    int wins = 0;
    int loses = 0;
};

struct Replay {
    int format = REPLAY_FORMAT;
    std::string program;  // version of the program that recorded it
    std::string content;  // hash of the content's data files
    std::string origin = REPLAY_FROM_WINDOW;
    int level = 1;  // in the level list, 1 = first
    std::string levelName;
    int stage = 0;
    std::uint64_t seed = 0;  // the session's seed, for reference: the generators below are exact
    float step = 1.0f / 60.0f;
    ReplayProgress progress;
    // Preset of a bot playing the player's side, which decides again on playback;
    // empty when a person played and the orders are replayed.
    std::string playerBot;
    Platform::Time::State time;  // when "Started" arrived
    // The buildings and generators were taken down at the end of this frame: 0 for
    // the frame "Started" arrived in, 1 when it arrived between frames (objects made
    // by the same call start in the next frame).
    int snapshotFrame = 0;
    Platform::Random::State world{};
    Platform::Random::State meta{};  // the bots' upgrade spreads
    std::vector<ReplayBuilding> buildings;
    std::vector<ReplayEvent> events;
    int endFrame = 0;
    BattleOutcome outcome;  // frame times are not kept
};

// The file's text: one record a line, each line ending in a newline.
std::string WriteReplay(const Replay& replay);

struct ReplayReadResult {
    std::optional<Replay> replay;
    std::string error;  // "FILE: line N: ..." when the file cannot be used
};
// `name` is used in messages.
ReplayReadResult ParseReplay(std::string_view text, const std::string& name);
ReplayReadResult ReadReplayFile(const std::filesystem::path& file);
// Written whole or not at all (temporary file, then rename).
bool SaveReplayFile(const Replay& replay, const std::filesystem::path& file, std::string& error);

}  // namespace App
