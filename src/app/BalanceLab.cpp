/*
 * Plays many simulated battles and sums them up as win rates, as a table or JSON. RunLab turns the
 * flags into a list of battles (a series, a matrix of presets against each other, or campaigns)
 * and plays them here or in child processes of the same program. A battle travels to a child as
 * command-line arguments from ChildArguments and comes back as a JSON line, written by ToJson and
 * read by OutcomeFromJson, so those must agree on names and units. Results keep the order of the
 * requests whatever order the processes end in, and a failure travels as an outcome with its error
 * text set.
 */
#include "app/BalanceLab.h"

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <tuple>

#include "app/OptionChecks.h"
#include "bots/PresetCatalogue.h"
#include "platform/AssetCatalogue.h"
#include "platform/JobSystem.h"
#include "progression/MetaConfig.h"

// Handed to posix_spawn so that children get this process's environment.
extern char** environ;

namespace App {

namespace {

// These names are used both in records and as the value of --player for a child, and
// PlayerFromName must read them back. The return after the switch covers a value outside the
// enumerators.
const char* PlayerName(SidePlayer player) {
    switch (player) {
        case SidePlayer::Bot:
            return "bot";
        case SidePlayer::Idle:
            return "idle";
        case SidePlayer::Greedy:
            return "greedy";
    }
    return "bot";
}

// Any unknown name falls back to Bot, so a damaged record still gives a usable value.
SidePlayer PlayerFromName(const std::string& name) {
    if (name == "idle") return SidePlayer::Idle;
    if (name == "greedy") return SidePlayer::Greedy;
    return SidePlayer::Bot;
}

// The computer sides' upgrade level on `level` without their spread.
int BotUpgradeLevel(int level) {
    // The catalogue is loaded on every call. If the config can't be loaded, the defaults of
    // MetaConfig stand, and neither the error nor the problems are reported.
    Platform::AssetCatalogue assets;
    std::vector<std::string> problems;
    std::string error;
    MetaConfig config;
    if (const Platform::AssetCatalogue::Object root = assets.Load(META_CONFIG_REFERENCE, error))
        config = ParseMetaConfig(*root, META_CONFIG_REFERENCE, problems);
    if (level <= 1) return 1;
    // Rounds up, so with a factor of 0.5, say, level 5 gives 2.5 and becomes 3. The result is at
    // least 1 even for a factor of zero.
    return std::max(1, static_cast<int>(std::ceil(config._botUpgrade * static_cast<float>(level))));
}

// Sides with a count of zero are left out of the object, so a reader must take a missing side as
// zero.
nlohmann::json PerSide(const std::array<int, PLAYER_TYPE_COUNT>& values) {
    nlohmann::json sides = nlohmann::json::object();
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (values[ToIndex(side)] != 0) sides[std::string(ToString(side))] = values[ToIndex(side)];
    return sides;
}

// Changes only the sides it finds. Unknown side names and counts that are not whole numbers are
// skipped and leave the old value in place. The contains test must come first, because indexing a
// const JSON object with a missing key is not allowed.
void ReadPerSide(const nlohmann::json& record, const char* key, std::array<int, PLAYER_TYPE_COUNT>& values) {
    if (!record.contains(key) || !record[key].is_object()) return;
    for (const auto& [name, count] : record[key].items()) {
        PlayerType side;
        if (TryParsePlayerType(name, side) && count.is_number_integer())
            values[ToIndex(side)] = count.get<int>();
    }
}

// Gives the fallback for a missing key and for a value of the wrong type. A record that is not an
// object holds no keys, so it gives the fallback too, and callers need not check for that first.
template <class T>
T Read(const nlohmann::json& record, const char* key, T fallback) {
    if (!record.contains(key)) return fallback;
    try {
        return record[key].get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

// A part of nothing is 0, which keeps the division out of reach when no battle was finished.
double Share(int part, int whole) { return whole > 0 ? static_cast<double>(part) / whole : 0.0; }

// A campaign's battles get seeds seed * stride + n, so campaigns never share one.
constexpr std::uint64_t CAMPAIGN_SEED_STRIDE = 100003;

}  // namespace

// One upgrade is bought for every two levels passed, alternating between the two values with start
// first. Level 4 has (4 - 1) / 2 = 1 bought, giving start 2 and spawn 1; level 6 has 2 bought,
// giving 2 and 2. Level 1 and below give 1 and 1.
UpgradeLevels DefaultPlayerUpgrades(int level) {
    const int bought = std::max(level - 1, 0) / 2;
    return {1 + (bought + 1) / 2, 1 + bought / 2};
}

// Replaces the placeholder upgrade values with real numbers of 1 or more, while positive numbers
// stay as given. The defaults follow the absolute level when there is one, otherwise the level
// being played. ChildArguments uses this so that a child receives plain numbers.
SimulateOptions ResolveOptions(const SimulateOptions& options) {
    SimulateOptions resolved = options;
    const UpgradeLevels defaults =
        DefaultPlayerUpgrades(options.absoluteLevel > 0 ? options.absoluteLevel : options.level);
    auto resolve = [&](int& value, int fallback) {
        // The marker is tested before the sign, so it keeps its meaning even if its value counts
        // as not set. It follows the level played, not the absolute level, as the computer sides'
        // upgrades do.
        if (value == MATCH_BOT_UPGRADES)
            value = BotUpgradeLevel(options.level);
        else if (value <= 0)
            value = fallback;
    };
    resolve(resolved.playerStartLevel, defaults.start);
    resolve(resolved.playerSpawnLevel, defaults.spawn);
    return resolved;
}

// Reads single numbers and ranges split by commas: "1-3,7" gives 1, 2, 3, 7. Order and duplicates
// are kept as written, and spaces are refused. After a false return the list may hold the levels
// read before the mistake, so callers must not use it.
bool ParseLevelNumbers(const std::string& text, std::vector<int>& levels) {
    levels.clear();
    std::size_t at = 0;
    // Reads digits from the current position and moves past them only when it found one to four of
    // them.
    auto number = [&](int& value) {
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Four digits at most keep stoi within range and limit a range to 9999 levels.
        if (end == at || end - at > 4) return false;
        value = std::stoi(text.substr(at, end - at));
        at = end;
        return value >= 1;
    };
    while (at < text.size()) {
        int first = 0, last = 0;
        if (!number(first)) return false;
        last = first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            if (!number(last) || last < first) return false;
        }
        for (int level = first; level <= last; ++level) levels.push_back(level);
        // Steps over the comma in the same test that demands it. At the end of the text the first
        // condition stops it, so the last number needs no comma.
        if (at < text.size() && text[at++] != ',') return false;
    }
    return !levels.empty();
}

// Writes what was asked for next to what happened, so a record can be read without the command
// that made it. Stages count from 0 in the code and from 1 in the record. The hash is written as
// 16 hex digits in a string, since a JSON reader that keeps numbers as doubles would lose the low
// bits of a 64-bit value.
nlohmann::json ToJson(const BattleOutcome& outcome) {
    const SimulateOptions& played = outcome.played;
    nlohmann::json sides = nlohmann::json::array();
    for (const SideResult& side : outcome.sides)
        sides.push_back({{"side", std::string(ToString(side.side))},
                         {"buildings", side.buildings},
                         {"forces", side.forces}});
    nlohmann::json record{
        {"level", outcome.level},
        {"level_number", played.level},
        {"stage", played.stage + 1},
        {"seed", played.seed},
        {"player", PlayerName(played.player)},
        {"player_preset", played.playerPreset},
        {"player_upgrades", {{"start", played.playerStartLevel}, {"spawn", played.playerSpawnLevel}}},
        {"bots", played.botsGreedy ? "greedy" : "bot"},
        {"bot_preset", played.botPreset},
        {"bot_level", played.botLevel},
        {"absolute_level", played.absoluteLevel > 0 ? played.absoluteLevel : played.level},
        {"ladder",
         {{"level", played.botLevel},
          {"wins", played.ladderWins},
          {"loses", played.ladderLoses},
          {"fights_passed", played.fightsPassed}}},
        {"ladder_after",
         {{"level", outcome.ladderAfter.level},
          {"wins", outcome.ladderAfter.wins},
          {"loses", outcome.ladderAfter.loses},
          {"fights_passed", outcome.ladderAfter.fightsPassed}}},
        {"stages", outcome.stageCount},
        {"winner", outcome.winner},
        {"stop_type", outcome.stopType},
        {"preset", outcome.preset},
        {"duration", outcome.duration},
        {"frames", outcome.frames},
        {"captures", PerSide(outcome.captures)},
        {"sends", PerSide(outcome.sends)},
        {"sides", sides},
        {"end_state_hash", fmt::format("{:016x}", outcome.endStateHash)},
        {"frame_ms_p50", outcome.frameP50Ms},
        {"frame_ms_p99", outcome.frameP99Ms},
        {"wall_s", outcome.wallSeconds}};
    // The key exists only for a failed battle. Reading it back as an empty string otherwise is
    // what marks a good one.
    if (!outcome.error.empty()) record["error"] = outcome.error;
    return record;
}

// The way back from ToJson. It does not throw for a missing or mistyped field but takes a default,
// so a partial record still gives an outcome. Only a value that is not an object is turned into an
// error.
BattleOutcome OutcomeFromJson(const nlohmann::json& record) {
    BattleOutcome outcome;
    if (!record.is_object()) {
        outcome.error = "not a battle record";
        return outcome;
    }
    SimulateOptions& played = outcome.played;
    played.level = Read(record, "level_number", 1);
    // Back to counting from 0; a record without a stage gives stage 0.
    played.stage = Read(record, "stage", 1) - 1;
    played.seed = Read<std::uint64_t>(record, "seed", 1);
    played.player = PlayerFromName(Read<std::string>(record, "player", "bot"));
    played.playerPreset = Read<std::string>(record, "player_preset", "");
    if (record.contains("player_upgrades") && record["player_upgrades"].is_object()) {
        played.playerStartLevel = Read(record["player_upgrades"], "start", 0);
        played.playerSpawnLevel = Read(record["player_upgrades"], "spawn", 0);
    }
    played.botsGreedy = Read<std::string>(record, "bots", "bot") == "greedy";
    played.botPreset = Read<std::string>(record, "bot_preset", "");
    played.botLevel = Read(record, "bot_level", 0);
    played.absoluteLevel = Read(record, "absolute_level", 0);
    if (record.contains("ladder") && record["ladder"].is_object()) {
        played.ladderWins = Read(record["ladder"], "wins", 0);
        played.ladderLoses = Read(record["ladder"], "loses", 0);
        played.fightsPassed = Read(record["ladder"], "fights_passed", 0);
    }
    if (record.contains("ladder_after") && record["ladder_after"].is_object()) {
        const nlohmann::json& after = record["ladder_after"];
        outcome.ladderAfter = {Read(after, "level", 0), Read(after, "wins", 0), Read(after, "loses", 0),
                               Read(after, "fights_passed", 0)};
    }
    outcome.stageCount = Read(record, "stages", 0);
    outcome.level = Read<std::string>(record, "level", "");
    outcome.winner = Read<std::string>(record, "winner", "none");
    outcome.stopType = Read<std::string>(record, "stop_type", "None");
    outcome.preset = Read<std::string>(record, "preset", "");
    outcome.duration = Read(record, "duration", 0.0f);
    outcome.frames = Read(record, "frames", 0);
    ReadPerSide(record, "captures", outcome.captures);
    ReadPerSide(record, "sends", outcome.sends);
    if (record.contains("sides") && record["sides"].is_array())
        for (const nlohmann::json& side : record["sides"]) {
            SideResult result;
            // A side whose name is unknown is dropped whole, since its numbers would have nowhere
            // to belong.
            if (!TryParsePlayerType(Read<std::string>(side, "side", ""), result.side)) continue;
            result.buildings = Read(side, "buildings", 0);
            result.forces = Read(side, "forces", 0.0f);
            outcome.sides.push_back(result);
        }
    // stoull throws when the text has no hex digits or a value beyond 64 bits. Either way the hash
    // becomes 0 and the rest of the record is kept.
    try {
        outcome.endStateHash = std::stoull(Read<std::string>(record, "end_state_hash", "0"), nullptr, 16);
    } catch (const std::exception&) {
        outcome.endStateHash = 0;
    }
    outcome.frameP50Ms = Read(record, "frame_ms_p50", 0.0);
    outcome.frameP99Ms = Read(record, "frame_ms_p99", 0.0);
    outcome.wallSeconds = Read(record, "wall_s", 0.0);
    outcome.error = Read<std::string>(record, "error", "");
    return outcome;
}

// Builds the command line that makes a child play this battle. The list is also compared by
// RunBattles to see whether two battles belong to one series, so a setting that matters to the
// battle and has an argument here also keeps unlike battles apart.
std::vector<std::string> ChildArguments(const SimulateOptions& battle) {
    // The stage goes out counted from 1, as in the records. The step is written with nine
    // significant digits, enough for a float to come back unchanged. The thread count is raised to
    // at least 1, and --json makes the child print the lines that Finish reads.
    std::vector<std::string> args{"simulate",
                                  "--level",
                                  std::to_string(battle.level),
                                  "--stage",
                                  std::to_string(battle.stage + 1),
                                  "--seed",
                                  std::to_string(battle.seed),
                                  "--frames",
                                  std::to_string(battle.frames),
                                  "--dt",
                                  fmt::format("{:.9g}", battle.dt),
                                  "--player",
                                  PlayerName(battle.player),
                                  "--bots",
                                  battle.botsGreedy ? "greedy" : "bot",
                                  "--bot-level",
                                  std::to_string(battle.botLevel),
                                  "--workers",
                                  std::to_string(std::max(battle.workers, 1)),
                                  "--json"};
    // An empty preset means no choice was made, so the option is left off instead of being passed
    // with an empty value.
    if (!battle.playerPreset.empty()) args.insert(args.end(), {"--player-preset", battle.playerPreset});
    if (!battle.botPreset.empty()) args.insert(args.end(), {"--bot-preset", battle.botPreset});
    // The upgrades are settled here, in the parent, because the marker and the defaults depend on
    // fields such as the absolute level. The child then sees two plain numbers, for example "2,1".
    const SimulateOptions resolved = ResolveOptions(battle);
    args.insert(args.end(), {"--player-upgrades",
                             fmt::format("{},{}", resolved.playerStartLevel, resolved.playerSpawnLevel)});
    return args;
}

namespace {

// One battle in a child process: its output and errors read through pipes.
struct Child {
    // The pipe ends are -1 once closed. With both at -1 the child has no more to say and can be
    // collected.
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string outText, errText;
    // Index of this child in the list given to RunProcesses, needed because children end in any
    // order.
    std::size_t battle = 0;
};

// On success the child owns the two read ends, which Drain closes later, and its process must be
// waited for by Finish. On failure every pipe end opened here has been closed again and the error
// holds the system's text.
bool Spawn(const std::string& executable, const std::vector<std::string>& args, Child& child,
           std::string& error) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe(errPipe) != 0) {
        error = std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write ends become its standard output and errors. The read ends belong to
    // the parent alone, so the child closes its copies.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // posix_spawn wants writable, null-terminated C strings. The name and the copies own that
    // memory and must outlive the call. The pointers are taken once all strings are in place,
    // because growing the vector could move them.
    std::vector<char*> argv;
    std::string name = executable;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The arguments go to the program itself, never through a shell.
    const int result = posix_spawn(&child.pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends: a pipe reports its end only when no writer is
    // left, so Drain would otherwise never see the child finish.
    close(outPipe[1]);
    close(errPipe[1]);
    // posix_spawn returns the error number itself, so the text comes from the result and not from
    // errno.
    if (result != 0) {
        error = std::strerror(result);
        close(outPipe[0]);
        close(errPipe[0]);
        return false;
    }
    child.out = outPipe[0];
    child.err = errPipe[0];
    return true;
}

// Reads what is there; false once the pipe is closed.
bool Drain(int& fd, std::string& into) {
    // Takes at most one buffer a call, and is called after poll has reported the pipe, so one
    // talkative child can't hold up the others. What is left is reported by the next poll.
    char buffer[4096];
    const ssize_t read = ::read(fd, buffer, sizeof buffer);
    if (read > 0) {
        into.append(buffer, static_cast<std::size_t>(read));
        return true;
    }
    // An interrupted or empty read is no end of the pipe, so it stays open for another round.
    if (read < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // Reached at the end of the pipe or on a real read error. The -1 keeps the descriptor from
    // being polled or closed again, even if its number is reused.
    close(fd);
    fd = -1;
    return false;
}

// Every line the child printed is a record; a child that failed adds one with the error.
std::vector<BattleOutcome> Finish(Child& child) {
    // Called once both pipes are closed. Waiting earlier could hang, as a child blocked on a full
    // pipe never exits. The wait also releases the finished process.
    int status = 0;
    waitpid(child.pid, &status, 0);
    std::vector<BattleOutcome> outcomes;
    std::size_t at = 0;
    while (at < child.outText.size()) {
        // A last line without a newline ends at the end of the text, because find then gives npos
        // and the smaller value is taken.
        const std::size_t end = std::min(child.outText.find('\n', at), child.outText.size());
        const std::string line = child.outText.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        try {
            outcomes.push_back(OutcomeFromJson(nlohmann::json::parse(line)));
        } catch (const nlohmann::json::exception&) {
            // The unreadable line still takes a place in the list, so the records after it keep
            // their position and match the right battles.
            BattleOutcome broken;
            broken.error = "a line that is no battle record";
            outcomes.push_back(std::move(broken));
        }
    }
    // A child that played a failing battle exits with 1 and has already said why in its record, so
    // when the last record has an error nothing is added. Death by a signal always adds one,
    // whatever was printed.
    if (!WIFEXITED(status) ||
        (WEXITSTATUS(status) != 0 && (outcomes.empty() || outcomes.back().error.empty()))) {
        BattleOutcome failed;
        // Only the last 400 bytes of the child's errors are kept, where the reason for its end is
        // most likely to be.
        const std::string last =
            child.errText.substr(child.errText.size() > 400 ? child.errText.size() - 400 : 0);
        failed.error = fmt::format("the battle's process ended with status {}: {}", status, last);
        outcomes.push_back(std::move(failed));
    }
    return outcomes;
}

}  // namespace

// Runs one process per argument list, with no more than the allowed number at once, and returns
// the records of each list at the same index. A process that could not be started gives a single
// outcome with the error, so its entry is not empty.
std::vector<std::vector<BattleOutcome>> RunProcesses(const std::vector<std::vector<std::string>>& children,
                                                     const LabRun& run) {
    std::vector<std::vector<BattleOutcome>> outcomes(children.size());
    std::string executable = run.executable;
    if (executable.empty()) {
        std::error_code error;
        // On Linux this link names the running program, so children are the same build as the
        // parent. A failure leaves the path empty instead of throwing, and starting then fails.
        executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    const int jobs =
        run.jobs > 0 ? run.jobs : Platform::JobSystem::HardwareThreads();
    std::vector<Child> running;
    std::size_t next = 0, done = 0, failed = 0;
    auto report = [&] {
        // The carriage return rewrites the same line each time; the newline follows after the
        // loop.
        if (run.progress)
            *run.progress << fmt::format("\r{} {}/{} ({} failed)", children.size() == 1 ? "run" : "runs",
                                         done, children.size(), failed)
                          << std::flush;
    };
    // The one place where a list is marked done, for processes that ended and for those that never
    // started. A process counts as failed once, however many of its records hold an error.
    auto finished = [&](std::size_t index, std::vector<BattleOutcome> result) {
        failed +=
            std::any_of(result.begin(), result.end(), [](const auto& o) { return !o.error.empty(); }) ? 1 : 0;
        outcomes[index] = std::move(result);
        ++done;
        report();
    };
    report();
    // Each round fills the free places, waits for output, reads it, then collects the children
    // whose pipes are closed.
    while (done < children.size()) {
        while (next < children.size() && static_cast<int>(running.size()) < jobs) {
            Child child;
            child.battle = next;
            std::string error;
            if (Spawn(executable, children[next], child, error)) {
                running.push_back(std::move(child));
            } else {
                BattleOutcome outcome;
                outcome.error = fmt::format("could not start {}: {}", executable, error);
                finished(next, {outcome});
            }
            // Moves on after a failed start as well: that list is already counted as done and is
            // not tried again.
            ++next;
        }
        // Nothing is running here only if every list left failed to start, so the loop condition
        // ends it.
        if (running.empty()) continue;
        // Built anew each round, because pipes close and children come and go between rounds.
        std::vector<pollfd> fds;
        for (const Child& child : running) {
            if (child.out >= 0) fds.push_back({child.out, POLLIN, 0});
            if (child.err >= 0) fds.push_back({child.err, POLLIN, 0});
        }
        // Waits up to a second for any pipe. A wait cut short by a signal is not an error: the
        // events are still zero, so nothing is read and the loop goes round.
        if (!fds.empty() && poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
        for (Child& child : running) {
            // A hang-up is read as well, since only the read that returns nothing closes the pipe.
            // Once closed, the child's -1 matches no entry, so it is not read twice.
            for (const pollfd& fd : fds) {
                if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (fd.fd == child.out) Drain(child.out, child.outText);
                if (fd.fd == child.err) Drain(child.err, child.errText);
            }
        }
        // erase gives the next element, so the iterator moves on by itself only when a child
        // stays.
        for (auto it = running.begin(); it != running.end();) {
            if (it->out >= 0 || it->err >= 0) {
                ++it;
                continue;
            }
            finished(it->battle, Finish(*it));
            it = running.erase(it);
        }
    }
    if (run.progress) *run.progress << "\n" << std::flush;
    return outcomes;
}

// Divides the cores between processes and the threads of each. 16 cores without a job count and 3
// battles give 3 processes of 5 threads; 8 cores with 16 jobs and 100 battles give 16 processes of
// 1 thread. Both results are at least 1, so even an empty list leads to no division by zero.
CoreShare ShareCores(int cores, int jobs, std::size_t battles) {
    cores = std::max(cores, 1);
    const std::size_t wanted = static_cast<std::size_t>(jobs > 0 ? jobs : cores);
    const int processes = static_cast<int>(std::max<std::size_t>(1, std::min(wanted, battles)));
    return {processes, std::max(1, cores / processes)};
}

namespace {

// Turns a process takes when the run does not say: about two per process over
// the series, so that long and short battles still even out across the cores.
constexpr std::size_t TURNS_PER_PROCESS = 2;
// Limits how much a single process carries, so a large series is still split into many turns and a
// process that dies takes few battles with it.
constexpr std::size_t MOST_BATTLES_A_PROCESS = 8;

// A battle's arguments but for its seed, so that the battles of one series compare equal.
std::vector<std::string> ArgumentsButSeed(SimulateOptions battle) {
    // Any fixed seed would do, as long as both sides of the comparison use the same one.
    battle.seed = 0;
    return ChildArguments(battle);
}

}  // namespace

// Plays the battles in child processes and returns one outcome for each, at the same index.
// Neighbours that differ only by a seed rising by one are handed to the same child, which saves
// starting a process for every battle.
std::vector<BattleOutcome> RunBattles(const std::vector<SimulateOptions>& battles, const LabRun& run) {
    const CoreShare share = ShareCores(Platform::JobSystem::HardwareThreads(), run.jobs, battles.size());
    // With 40 battles on 8 processes this gives 40 / (8 * 2) = 2 battles a process. A short list
    // would round to 0 and is raised to 1, and 1000 battles on the same 8 would give 62 and are
    // cut to 8.
    const std::size_t perProcess =
        run.batch > 0 ? static_cast<std::size_t>(run.batch)
                      : std::clamp<std::size_t>(
                            battles.size() / (static_cast<std::size_t>(share.processes) * TURNS_PER_PROCESS), 1,
                            MOST_BATTLES_A_PROCESS);
    // Each child plays battles [first, first + count) of the list.
    struct Turn {
        std::size_t first = 0, count = 1;
    };
    // A battle that names no thread count plays on the share.
    auto sized = [&](std::size_t i) {
        SimulateOptions battle = battles[i];
        if (battle.workers == 0) battle.workers = share.workers;
        return battle;
    };
    std::vector<Turn> turns;
    std::vector<std::vector<std::string>> children;
    for (std::size_t i = 0; i < battles.size();) {
        Turn turn{i, 1};
        const SimulateOptions battle = sized(i);
        if (perProcess > 1) {
            // Equal arguments and consecutive seeds are both needed, because the child is told
            // only the first seed and a count. Seeds 5, 6, 7, 9 with equal settings become a turn
            // of three and a turn of one.
            const std::vector<std::string> series = ArgumentsButSeed(battle);
            for (; turn.count < perProcess && i + turn.count < battles.size(); ++turn.count) {
                const SimulateOptions next = sized(i + turn.count);
                if (next.seed != battle.seed + turn.count || ArgumentsButSeed(next) != series) break;
            }
        }
        std::vector<std::string> args = ChildArguments(battle);
        // The --here flag makes the child play the series itself; without it the child would start
        // processes of its own for the same battles. A single battle needs neither option.
        if (turn.count > 1) args.insert(args.end(), {"--battles", std::to_string(turn.count), "--here"});
        children.push_back(std::move(args));
        turns.push_back(turn);
        i += turn.count;
    }
    // The thread counts were worked out for this many processes, so the same number must be
    // running at once.
    LabRun shared = run;
    shared.jobs = share.processes;
    std::vector<std::vector<BattleOutcome>> results = RunProcesses(children, shared);
    std::vector<BattleOutcome> outcomes(battles.size());
    for (std::size_t t = 0; t < turns.size(); ++t) {
        std::vector<BattleOutcome>& records = results[t];
        // A child plays its series in order and prints a line after each battle, so its record k
        // belongs to battle first + k.
        for (std::size_t k = 0; k < turns[t].count; ++k) {
            const std::size_t i = turns[t].first + k;
            BattleOutcome outcome;
            if (k < records.size()) {
                outcome = std::move(records[k]);
            } else {
                // A process that stopped early: the battles it left get its error.
                outcome.error = records.empty() || records.back().error.empty() ? "no battle record"
                                                                                : records.back().error;
            }
            // A failed process after the last record: that battle is in doubt.
            if (k + 1 == turns[t].count && records.size() > turns[t].count && !records.back().error.empty())
                outcome.error = records.back().error;
            // A record with an error (or a failed process) keeps what was asked for.
            if (!outcome.error.empty()) outcome.played = ResolveOptions(battles[i]);
            outcomes[i] = std::move(outcome);
        }
    }
    return outcomes;
}

// Seeds vary fastest, then presets, then levels. That puts battles with consecutive seeds side by
// side, which RunBattles relies on to group them. Two levels, two presets and three seeds give 12
// battles in four runs of three.
std::vector<SimulateOptions> SeriesBattles(const SimulateOptions& base, const std::vector<int>& levels,
                                           const std::vector<std::string>& botPresets, int seeds) {
    std::vector<SimulateOptions> battles;
    // Without a list the computer sides keep the base's preset (--bot-preset, or the ladder's).
    const std::vector<std::string> presets =
        botPresets.empty() ? std::vector<std::string>{base.botPreset} : botPresets;
    for (int level : levels)
        for (const std::string& preset : presets)
            for (int i = 0; i < seeds; ++i) {
                SimulateOptions battle = base;
                battle.level = level;
                battle.seed = base.seed + static_cast<std::uint64_t>(i);
                // The baseline is chosen through a flag and not by a preset name, so the name is
                // turned into the flag and the preset cleared.
                if (preset == GREEDY) {
                    battle.botsGreedy = true;
                    battle.botPreset.clear();
                } else {
                    battle.botPreset = preset;
                }
                battles.push_back(battle);
            }
    return battles;
}

// Failed battles are counted apart and stay out of every share, so the rates speak only of battles
// that gave a result.
std::string FormatLab(const std::vector<BattleOutcome>& outcomes, bool json) {
    std::map<std::string, int> wins;  // every side that played, and "none"
    struct Cell {
        int battles = 0, wins = 0, unfinished = 0;
    };
    std::map<std::pair<int, std::string>, Cell> cells;  // (level, computer preset)
    int failed = 0, battles = 0;
    for (const BattleOutcome& outcome : outcomes) {
        if (!outcome.error.empty()) {
            ++failed;
            continue;
        }
        ++battles;
        // Enters each side that took part with zero wins, so a side that never won is still
        // listed.
        for (const SideResult& side : outcome.sides) wins.try_emplace(std::string(ToString(side.side)), 0);
        ++wins[outcome.winner];
        // Grouped by the preset the battle reports, not the one asked for, because the request may
        // leave the choice open.
        Cell& cell = cells[{outcome.played.level, outcome.preset}];
        ++cell.battles;
        // An unfinished battle still counts among the battles and so lowers the win rate: 6 wins
        // in 10 battles is 60% even if one of the other four did not finish.
        cell.wins += outcome.stopType == "Win" ? 1 : 0;
        cell.unfinished += outcome.stopType == "None" ? 1 : 0;
    }
    if (json) {
        nlohmann::json sides = nlohmann::json::object(), table = nlohmann::json::array();
        for (const auto& [side, count] : wins)
            sides[side] = {{"wins", count}, {"share", Share(count, battles)}};
        for (const auto& [key, cell] : cells)
            table.push_back({{"level", key.first},
                             {"preset", key.second},
                             {"battles", cell.battles},
                             {"player_win_rate", Share(cell.wins, cell.battles)},
                             {"unfinished", cell.unfinished}});
        // Ends as a single line, like the records, so that output can be read line by line.
        return nlohmann::json{
                   {"battles", battles}, {"failed", failed}, {"wins_per_side", sides}, {"player_side", table}}
                   .dump() +
               "\n";
    }
    std::string text = fmt::format("battles: {} ({} failed)\nwins per side:\n", battles, failed);
    for (const auto& [side, count] : wins)
        text += fmt::format("  {:8} {:5} ({:.0f}%)\n", side, count, 100 * Share(count, battles));
    text += "player side wins by level and computer preset:\n";
    for (const auto& [key, cell] : cells)
        text += fmt::format("  level {:2}  {:10} {:3.0f}% of {}{}\n", key.first, key.second,
                            100 * Share(cell.wins, cell.battles), cell.battles,
                            cell.unfinished ? fmt::format(", {} unfinished", cell.unfinished) : "");
    return text;
}

// Makes every ordered pair of different entries, so each pair meets twice with the seats swapped.
// Three entries on 4 levels with 20 seeds give 6 * 4 * 20 = 480 battles. Each battle starts from
// default options; RunLab then copies the frame limit and the step into it.
std::vector<SimulateOptions> MatrixBattles(const std::vector<std::string>& entries,
                                           const std::vector<int>& levels, int seeds,
                                           std::uint64_t firstSeed) {
    std::vector<SimulateOptions> battles;
    for (const std::string& first : entries)
        for (const std::string& second : entries) {
            if (first == second) continue;
            for (int level : levels)
                for (int i = 0; i < seeds; ++i) {
                    SimulateOptions battle;
                    battle.level = level;
                    battle.seed = firstSeed + static_cast<std::uint64_t>(i);
                    battle.player = first == GREEDY ? SidePlayer::Greedy : SidePlayer::Bot;
                    battle.playerPreset = first == GREEDY ? "" : first;
                    battle.botsGreedy = second == GREEDY;
                    battle.botPreset = second == GREEDY ? "" : second;
                    // Gives the player's seat the upgrade level worked out for the computer sides,
                    // so that upgrades bought by level don't tilt the comparison. ResolveOptions
                    // turns the marker into a number.
                    battle.playerStartLevel = battle.playerSpawnLevel = MATCH_BOT_UPGRADES;
                    battles.push_back(battle);
                }
        }
    return battles;
}

// Counts every battle for both entries, once from each side. If A wins 12 and loses 8 of 20 in the
// first seat, and B in the first seat wins 10 and loses 10, A against B shows 12 + 10 = 22 of 40,
// or 55%.
std::string FormatMatrix(const std::vector<std::string>& entries, const std::vector<BattleOutcome>& outcomes,
                         bool json) {
    // Undoes the naming of MatrixBattles. It reads the settings that came back with the record, so
    // these must survive the trip through JSON.
    auto nameOf = [](const SimulateOptions& played, bool firstSeat) {
        if (firstSeat) return played.player == SidePlayer::Greedy ? std::string(GREEDY) : played.playerPreset;
        return played.botsGreedy ? std::string(GREEDY) : played.botPreset;
    };
    struct Cell {
        int battles = 0, wins = 0;
    };
    std::map<std::pair<std::string, std::string>, Cell> cells;  // (row, column): row's wins over column
    int failed = 0;
    for (const BattleOutcome& outcome : outcomes) {
        if (!outcome.error.empty()) {
            ++failed;
            continue;
        }
        const std::string first = nameOf(outcome.played, true), second = nameOf(outcome.played, false);
        // Both references stay valid, as adding to a std::map does not move its elements.
        Cell& forward = cells[{first, second}];
        Cell& backward = cells[{second, first}];
        ++forward.battles;
        ++backward.battles;
        // The result is told from the first seat, so its loss is the other entry's win. A battle
        // with neither result counts for none, and the two opposite rates then add up to less than
        // 100%.
        forward.wins += outcome.stopType == "Win" ? 1 : 0;
        backward.wins += outcome.stopType == "Lose" ? 1 : 0;
    }
    if (json) {
        nlohmann::json table = nlohmann::json::array();
        for (const auto& [key, cell] : cells)
            table.push_back({{"row", key.first},
                             {"column", key.second},
                             {"battles", cell.battles},
                             {"win_rate", Share(cell.wins, cell.battles)}});
        return nlohmann::json{{"failed", failed}, {"matrix", table}}.dump() + "\n";
    }
    std::string text =
        fmt::format("win rate of the row against the column, both seats ({} failed):\n{:10}", failed, "");
    // Names are cut to the column width so that long ones don't push the table out of line.
    for (const std::string& column : entries) text += fmt::format(" {:>9}", column.substr(0, 9));
    text += "\n";
    for (const std::string& row : entries) {
        text += fmt::format("{:10}", row.substr(0, 10));
        for (const std::string& column : entries) {
            const auto found = cells.find({row, column});
            // A dash stands for an entry against itself and for a pair without a finished battle,
            // which differs from 0%.
            if (row == column || found == cells.end())
                text += fmt::format(" {:>9}", "-");
            else
                text += fmt::format(" {:>8.0f}%", 100 * Share(found->second.wins, found->second.battles));
        }
        text += "\n";
    }
    return text;
}

// Plays the levels in order, each battle starting from what the earlier ones left: the stages won
// and the ladder. That chain is why a campaign runs one battle at a time in this process. Each
// outcome goes to the callback, if there is one, as soon as its battle ends.
std::vector<BattleOutcome> PlayCampaign(const SimulateOptions& base, const std::vector<int>& levels,
                                        int tries, const std::function<void(const BattleOutcome&)>& each) {
    std::vector<BattleOutcome> outcomes;
    int stagesWon = 0;
    LadderState ladder{base.botLevel, base.ladderWins, base.ladderLoses, base.fightsPassed};
    std::uint64_t battleNumber = 0;
    for (int level : levels) {
        // How many stages a level has is learned from its first battle, so the loop starts with
        // one and the limit grows while it runs. An outcome reporting 3 stages leads to stages 0,
        // 1 and 2.
        int stageCount = 1;
        for (int stage = 0; stage < stageCount; ++stage) {
            for (int attempt = 0; attempt < tries; ++attempt) {
                SimulateOptions battle = base;
                battle.level = level;
                battle.stage = stage;
                // The number counts over the whole campaign, so a retry gets a new seed. Dividing
                // by the stride gives the campaign back, as long as it has fewer battles than the
                // stride: with base seed 3, its fourth battle has 300009 + 3, and 300012 / 100003
                // is 3.
                battle.seed = base.seed * CAMPAIGN_SEED_STRIDE + battleNumber++;
                battle.absoluteLevel = 1 + stagesWon;
                // Zero leaves the choice to the defaults for the absolute level. After three wins
                // that level is 4, which gives start 2 and spawn 1.
                battle.playerStartLevel = battle.playerSpawnLevel = 0;  // one upgrade every second win
                battle.botLevel = ladder.level;
                battle.ladderWins = ladder.wins;
                battle.ladderLoses = ladder.loses;
                battle.fightsPassed = ladder.fightsPassed;
                BattleOutcome outcome = RunBattle(battle);
                const bool failed = !outcome.error.empty();
                const bool won = outcome.stopType == "Win";
                // A lost battle moves the ladder on too. A failed one has no state to trust, so
                // the ladder and the stage count stay as they were.
                if (!failed) {
                    ladder = outcome.ladderAfter;
                    stageCount = std::max(outcome.stageCount, 1);
                }
                if (each) each(outcome);
                outcomes.push_back(std::move(outcome));
                if (won) ++stagesWon;
                // A win or a failure ends the attempts at this stage. When the tries run out
                // without a win, the campaign still goes on to the next stage, and FormatCampaign
                // counts a wall.
                if (won || failed) break;
            }
        }
    }
    return outcomes;
}

// Works over the battles of one or many campaigns mixed together. The first pass counts battles
// and notes whether each campaign won each stage; the second turns those notes into stages and
// walls per level.
std::string FormatCampaign(const std::vector<BattleOutcome>& outcomes, bool json) {
    struct Level {
        int battles = 0, wins = 0, stages = 0, walls = 0;
        std::map<std::string, int> presets;
    };
    std::map<int, Level> levels;
    std::map<std::tuple<std::uint64_t, int, int>, bool> stages;  // (campaign, level, stage): won
    for (const BattleOutcome& outcome : outcomes) {
        if (!outcome.error.empty()) continue;
        Level& level = levels[outcome.played.level];
        ++level.battles;
        level.wins += outcome.stopType == "Win" ? 1 : 0;
        ++level.presets[outcome.preset];
        // The entry starts as false and a win keeps it true, so the order of the battles does not
        // matter.
        bool& won =
            stages[{outcome.played.seed / CAMPAIGN_SEED_STRIDE, outcome.played.level, outcome.played.stage}];
        won = won || outcome.stopType == "Win";
    }
    // Has to wait until all battles are seen, since a later try may still win the stage. If three
    // players reach a stage and two get past it, it adds 3 stages and 1 wall to its level.
    for (const auto& [key, won] : stages) {
        Level& level = levels[std::get<1>(key)];
        ++level.stages;
        level.walls += won ? 0 : 1;
    }
    if (json) {
        nlohmann::json table = nlohmann::json::array();
        for (const auto& [number, level] : levels)
            table.push_back({{"level", number},
                             {"battles", level.battles},
                             {"player_win_rate", Share(level.wins, level.battles)},
                             {"stages", level.stages},
                             {"walls", level.walls},
                             {"presets", level.presets}});
        return nlohmann::json{{"campaign", table}}.dump() + "\n";
    }
    std::string text = "player side on the way through the levels (the default ladder and upgrades):\n";
    for (const auto& [number, level] : levels) {
        std::string presets;
        for (const auto& [name, count] : level.presets) presets += fmt::format(" {}={}", name, count);
        text += fmt::format("  level {:2}  wins {:3.0f}% of {:3} battles, {} of {} stages walls;{}\n", number,
                            100 * Share(level.wins, level.battles), level.battles, level.walls, level.stages,
                            presets);
    }
    return text;
}

// The options write straight into the flags during parsing, so the flags must outlive the command.
void AddLabOptions(CLI::App& command, LabFlags& flags) {
    command.add_option("--battles", flags.battles, "seeds for every level and preset (from --seed)")
        ->check(WholeIn(1, MAX_BATTLES_OPTION));
    // Taken as plain text here; RunLab reads it and reports a list that can't be parsed.
    command.add_option("--levels", flags.levels, "levels to play, such as 1-20 or 2,4,6");
    command.add_option("--bot-presets", flags.botPresets,
                       "computer sides' presets to play in turn, a list or all (greedy: the baseline)");
    command.add_flag("--matrix", flags.matrix, "every entry against every other on every level, both seats");
    command.add_option("--entries", flags.entries, "matrix entries: presets and greedy, or all (default)");
    command.add_flag(
        "--campaign", flags.campaign,
        "play through --levels (default 1-20) as a player would, the ladder and upgrades carried on; "
        "with --battles, that many players");
    command.add_option("--tries", flags.tries, "campaign battles a stage before it counts as a wall")
        ->check(WholeIn(1, 1000));
    command.add_option("--jobs", flags.jobs, "battles at once (0: every core)")->check(WholeIn(0, 1024));
    command.add_option("--records", flags.records, "write one JSON record a battle to this file");
    // How a series hands a child process a run of battles; not for the command line's users.
    command.add_flag("--here", flags.here, "play the series in this process, one battle after another")
        ->group("");
}

// Tells a lab run from a single battle. Options that only tune a run, such as --jobs, --tries or
// --records, do not make one by themselves.
bool IsLabRun(const LabFlags& flags) {
    return flags.matrix || flags.campaign || flags.battles > 1 || !flags.levels.empty() ||
           !flags.botPresets.empty();
}

namespace {
// A comma list, with "all" standing for every preset (and the greedy baseline when asked).
std::vector<std::string> Names(const std::string& text, bool withGreedy) {
    std::vector<std::string> names;
    if (text == "all") {
        Platform::AssetCatalogue assets;
        std::vector<std::string> problems;
        // If the presets can't be loaded, the list holds at most the baseline, which the matrix
        // then refuses as too few entries.
        if (auto catalogue = Tessel::Bot::PresetCatalogue::Load(assets, problems))
            for (const auto& preset : catalogue->All()) names.push_back(preset->Name());
        if (withGreedy) names.push_back(GREEDY);
        return names;
    }
    std::size_t at = 0;
    // Empty parts are dropped, so "a,,b" gives a and b, and an empty text gives no names. Names
    // are not checked against the catalogue here.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma > at) names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return names;
}
}  // namespace

namespace {
// The battles one after another in this process; with --json each record is
// printed as its battle ends, so a parent loses none of them if a later one fails.
std::vector<BattleOutcome> PlayHere(const std::vector<SimulateOptions>& battles, bool json, std::ostream& out) {
    std::vector<BattleOutcome> outcomes;
    for (const SimulateOptions& battle : battles) {
        outcomes.push_back(RunBattle(battle));
        if (json) out << ToJson(outcomes.back()).dump() << "\n" << std::flush;
    }
    return outcomes;
}

// One campaign here (its records as JSON lines with --json), or many in child processes.
int RunCampaigns(const LabFlags& flags, const SimulateOptions& base, const std::string& levelText,
                 const std::vector<int>& levels, bool json, std::ostream& out, std::ostream& err) {
    // A child started for one of many campaigns comes back through the first branch, as its
    // arguments hold --campaign and --json but no --battles. It prints each record at once, and
    // the parent builds the table from them.
    std::vector<BattleOutcome> outcomes;
    if (flags.battles <= 1) {
        outcomes = PlayCampaign(base, levels, flags.tries, [&](const BattleOutcome& outcome) {
            if (json) out << ToJson(outcome).dump() << "\n" << std::flush;
        });
        if (!json) out << FormatCampaign(outcomes, false) << std::flush;
    } else {
        const CoreShare share = ShareCores(Platform::JobSystem::HardwareThreads(), flags.jobs,
                                           static_cast<std::size_t>(flags.battles));
        std::vector<std::vector<std::string>> children;
        for (int i = 0; i < flags.battles; ++i) {
            SimulateOptions campaign = base;
            // Consecutive seeds set the campaigns apart; PlayCampaign spreads each one into its
            // own range of battle seeds.
            campaign.seed = base.seed + static_cast<std::uint64_t>(i);
            // Fills in the thread count only if none was given, as RunBattles does for its
            // battles.
            if (campaign.workers == 0) campaign.workers = share.workers;
            std::vector<std::string> args = ChildArguments(campaign);
            // The whole level list is passed on as text, so the child walks through the same
            // levels in the same order.
            args.insert(args.end(),
                        {"--campaign", "--levels", levelText, "--tries", std::to_string(flags.tries)});
            children.push_back(std::move(args));
        }
        // Progress goes to the error stream and leaves the output to the table or JSON alone.
        for (std::vector<BattleOutcome>& child : RunProcesses(children, {flags.executable, share.processes, &err}))
            outcomes.insert(outcomes.end(), std::make_move_iterator(child.begin()),
                            std::make_move_iterator(child.end()));
        out << FormatCampaign(outcomes, json) << std::flush;
    }
    if (!flags.records.empty()) {
        std::ofstream file(flags.records, std::ios::trunc);
        for (const BattleOutcome& outcome : outcomes) file << ToJson(outcome).dump() << "\n";
    }
    for (const BattleOutcome& outcome : outcomes)
        if (!outcome.error.empty()) {
            err << fmt::format("simulate: campaign {}: {}\n", outcome.played.seed / CAMPAIGN_SEED_STRIDE,
                               outcome.error);
            return 1;
        }
    return 0;
}
}  // namespace

// Returns 0 when every battle gave a result, 1 when a battle failed or the records could not be
// written, and 2 for options that make no sense. Results go to the output stream, progress and
// messages to the error stream.
int RunLab(const LabFlags& flags, const SimulateOptions& base, bool json, std::ostream& out,
           std::ostream& err) {
    std::vector<int> levels;
    // An explicit list comes first, then the default of the chosen mode, then the single level of
    // the base options. The defaults go through the same parser as a user's text.
    const std::string levelText = !flags.levels.empty() ? flags.levels
                                  : flags.matrix        ? "2,4,6,13"
                                  : flags.campaign      ? "1-20"
                                                        : std::to_string(base.level);
    if (!ParseLevelNumbers(levelText, levels)) {
        err << fmt::format("simulate: --levels: \"{}\" is not a list of levels such as 1-20 or 2,4,6\n",
                           levelText);
        return 2;
    }
    // Campaigns leave here, as each battle depends on the one before and no list can be made up
    // front.
    if (flags.campaign) return RunCampaigns(flags, base, levelText, levels, json, out, err);
    std::vector<std::string> entries;
    std::vector<SimulateOptions> battles;
    if (flags.matrix) {
        entries = Names(flags.entries.empty() ? "all" : flags.entries, true);
        // An entry does not play against itself, so fewer than two would give no battles at all.
        if (entries.size() < 2) {
            err << "simulate: --entries: the matrix needs two entries or more\n";
            return 2;
        }
        // A count of 1 or less is taken as not set, and each pairing then gets 20 seeds on every
        // level.
        battles = MatrixBattles(entries, levels, flags.battles > 1 ? flags.battles : 20, base.seed);
        // Only the frame limit and the step come from the base options; the matrix itself decides
        // the players, presets and upgrades.
        for (SimulateOptions& battle : battles) {
            battle.frames = base.frames;
            battle.dt = base.dt;
        }
    } else {
        // Here "all" means the presets without the baseline, which can still be asked for by name.
        // Without the option the empty list makes SeriesBattles keep the base's preset.
        battles = SeriesBattles(
            base, levels,
            flags.botPresets.empty() ? std::vector<std::string>{} : Names(flags.botPresets, false),
            flags.battles);
    }

    const std::vector<BattleOutcome> outcomes = flags.here ? PlayHere(battles, json, out)
                                                           : RunBattles(battles, {flags.executable, flags.jobs, &err});
    // Written before failures are reported, so the file also holds the records of the battles that
    // went wrong.
    if (!flags.records.empty()) {
        std::ofstream file(flags.records, std::ios::trunc);
        for (const BattleOutcome& outcome : outcomes) file << ToJson(outcome).dump() << "\n";
        // Tested after the writing, which covers a file that could not be opened as well as a
        // write that failed on the way.
        if (!file) {
            err << fmt::format("simulate: --records: could not write {}\n", flags.records);
            return 1;
        }
    }
    // A series played here for a parent gives the records alone (printed as they ended).
    if (!(flags.here && json))
        out << (flags.matrix ? FormatMatrix(entries, outcomes, json) : FormatLab(outcomes, json)) << std::flush;
    // Names the first failed battle only. The summary gives the number of failures, and the
    // records hold the error of each.
    for (const BattleOutcome& outcome : outcomes)
        if (!outcome.error.empty()) {
            err << fmt::format("simulate: level {} seed {}: {}\n", outcome.played.level, outcome.played.seed,
                               outcome.error);
            return 1;
        }
    return 0;
}

}  // namespace App
