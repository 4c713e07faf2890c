/*
 * Connects the command line to the playing of a replay. The callback of the subcommand calls
 * RunReplay, which finds the file, reads it, warns about another version or other content and then
 * hands over to the window or to the headless run. The headless run plays to the end, prints the
 * outcome and turns the comparison of end states into the exit status. Warnings and errors go to
 * the error stream, which leaves standard output to the result.
 */
#include "app/replay/ReplayCommand.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/BalanceLab.h"
#include "app/OptionChecks.h"
#include "app/replay/ContentHash.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayFolder.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayViewer.h"
#include "platform/AssetCatalogue.h"
#include "platform/Preferences.h"

namespace App {

namespace {

// A named file wins and is not looked at here; reading it comes later. Otherwise the last entry of
// ListReplays is taken, so this depends on that list ending with the newest. An empty result means
// that error says why.
std::string FindReplay(const ReplayOptions& options, std::string& error) {
    if (!options.file.empty()) return options.file;
    const auto folder = ReplayFolderNextTo(Platform::Preferences::DefaultDirectory() / "prefs.json");
    const auto replays = ListReplays(folder);
    if (replays.empty()) {
        error = fmt::format("no replay in {} yet: play a battle, or name a replay file", folder.string());
        return {};
    }
    return replays.back().string();
}

// The hash decides nothing here: Matches() does, and the hashes and frame counts are printed to
// show how far apart the two runs are. The first difference is added only if the player found one
// to name.
std::string Verdict(const ReplayPlayer& player) {
    const BattleOutcome& recorded = player.Recording().outcome;
    const BattleOutcome& played = player.Outcome();
    if (player.Matches())
        return fmt::format("replay: the end state matches the recording ({:016x})\n", played.endStateHash);
    std::string text = fmt::format(
        "replay: the end state differs from the recording: recorded {:016x} after {} frames, "
        "played {:016x} after {} frames\n",
        recorded.endStateHash, recorded.frames, played.endStateHash, played.frames);
    if (!player.FirstDifference().empty())
        text += "replay: first difference: " + player.FirstDifference() + "\n";
    return text;
}

// The order of calls counts: Start has to succeed before the battle can be played, and the outcome
// and Matches() are asked for after PlayToEnd.
int RunHeadless(const Replay& replay, const ReplayOptions& options,
                const std::vector<std::string>& warnings) {
    ReplayPlayer player(replay);
    ReplayPlayer::Options playback;
    playback.workers = options.workers;
    std::string error;
    if (!player.Start(playback, error)) {
        std::cerr << "replay: " << error << "\n";
        return REPLAY_UNUSABLE;
    }
    // Only the player's own warnings; RunReplay has already printed those passed in as a
    // parameter.
    for (const std::string& warning : player.Warnings()) std::cerr << "replay: warning: " << warning << "\n";
    player.PlayToEnd();
    const BattleOutcome& outcome = player.Outcome();
    if (options.json) {
        // The JSON record carries both groups of warnings, so a script needs to read nothing but
        // standard output.
        std::vector<std::string> all = warnings;
        all.insert(all.end(), player.Warnings().begin(), player.Warnings().end());
        nlohmann::json record = ToJson(outcome);
        record["replay"] = {{"matches", player.Matches()},
                            {"recorded_hash", fmt::format("{:016x}", replay.outcome.endStateHash)},
                            {"first_difference", player.FirstDifference()},
                            {"warnings", all}};
        // Without an indent dump() writes a single line, so the records of several runs can be
        // collected line by line.
        std::cout << record.dump() << "\n";
    } else {
        std::cout << FormatOutcome(outcome, false) << Verdict(player);
    }
    std::cout << std::flush;
    return player.Matches() ? REPLAY_MATCHES : REPLAY_DIFFERS;
}

}  // namespace

std::vector<std::string> ReplayWarnings(const Replay& replay) {
    std::vector<std::string> warnings;
    if (replay.program != ProgramVersion())
        warnings.push_back(
            fmt::format("recorded by tessel {}, this is tessel {}; it plays, but may end otherwise",
                        replay.program, ProgramVersion()));
    // Reads every .json file under the content root again on each call.
    const std::string content = ContentHash(Platform::AssetCatalogue::ContentRoot());
    if (replay.content != content)
        warnings.push_back(
            fmt::format("recorded on other content (fingerprint {}, this content {}); it plays, but "
                        "may end otherwise",
                        replay.content, content));
    return warnings;
}

// Each failure up to here ends with a message and REPLAY_UNUSABLE, so status 1 is left for a
// battle that did play and ended differently. The warnings do not stop the playback.
int RunReplay(const ReplayOptions& options) {
    std::string error;
    const std::string file = FindReplay(options, error);
    if (file.empty()) {
        std::cerr << "replay: " << error << "\n";
        return REPLAY_UNUSABLE;
    }
    const ReplayReadResult read = ReadReplayFile(file);
    if (!read.replay) {
        std::cerr << "replay: " << read.error << "\n";
        return REPLAY_UNUSABLE;
    }
    const std::vector<std::string> warnings = ReplayWarnings(*read.replay);
    for (const std::string& warning : warnings) std::cerr << "replay: warning: " << warning << "\n";
    if (options.headless) return RunHeadless(*read.replay, options, warnings);
    return RunReplayViewer(*read.replay, options, warnings);
}

void AddReplayCommand(CLI::App& app, int& exitCode) {
    // Shared, because the options and the callback are used when the command line is parsed, after
    // this function has returned. The callback's copy keeps them alive; exitCode is held by
    // reference and has to live as long.
    auto options = std::make_shared<ReplayOptions>();
    CLI::App* command = app.add_subcommand("replay", "play a recorded battle again and check its end state");
    // An empty path would mean the newest replay to FindReplay, hence the check on a path that is
    // given.
    command->add_option("file", options->file, "the replay (default: the newest of the replays folder)")
        ->check(NotEmpty());
    command->add_flag("--headless", options->headless,
                      "no window: print the outcome; exit 1 if the end state differs");
    command->add_flag("--json", options->json, "print the headless outcome as JSON");
    command->add_option("--workers", options->workers, "threads for fighters and bots (0: all cores)")
        ->check(WholeIn(0, MAX_WORKERS_OPTION));
    command->add_option("--speed", options->speed, "speed at the start: 1, 2 or 4")
        ->check(CLI::IsMember({1, 2, 4}));
    command->add_flag("--paused", options->paused, "start paused (space plays, the right arrow steps)");
    command->add_option("--screenshot", options->screenshot, "play --frames frames headless and write a PNG")
        ->check(NotEmpty());
    command->add_option("--frames", options->frames, "frames to play before the screenshot")
        ->check(WholeIn(0, 10'000'000));
    command->add_option("--width", options->width, "window width in pixels")->check(WholeIn(270, 8192));
    command->add_option("--height", options->height, "window height in pixels")->check(WholeIn(480, 8192));
    command->footer(
        "Keys: space pause/play, right arrow or . one frame, 1 2 4 speed, r restart, Esc quit.\n"
        "Exit status: 0 the end state matches the recording, 1 it differs, 2 the replay cannot be read or "
        "played.");
    command->callback([options, &exitCode] {
        // A caller that puts CHECK_ONLY into exitCode before parsing gets the arguments checked
        // and nothing played.
        if (exitCode == CHECK_ONLY) return;
        exitCode = RunReplay(*options);
    });
}

}  // namespace App
