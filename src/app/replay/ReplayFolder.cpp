/*
 * Keeps a folder of recorded battles limited to a number of files. A save makes the folder, picks
 * an unused time-stamped name, writes the replay, then lists the folder again and deletes from the
 * front. That works because the names sort by time, so the name format, the name filter and the
 * sort must change together.
 */
#include "app/replay/ReplayFolder.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "app/replay/ReplayFile.h"

namespace App {

namespace {
constexpr const char* PREFIX = "battle-";
constexpr const char* SUFFIX = ".jsonl";

// The strict size test demands at least one character between prefix and suffix, so
// "battle-.jsonl" is refused.
bool IsReplayName(const std::string& name) {
    return name.size() > std::string(PREFIX).size() + std::string(SUFFIX).size() &&
           name.starts_with(PREFIX) && name.ends_with(SUFFIX);
}

// UTC and zero-padded fields make text order match time order, with no jump when local clocks
// change.
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}
}  // namespace

std::filesystem::path ReplayFolderNextTo(const std::filesystem::path& preferencesFile) {
    return preferencesFile.parent_path() / REPLAY_FOLDER_NAME;
}

std::vector<std::filesystem::path> ListReplays(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> replays;
    std::error_code code;
    // A folder that can't be opened yields an empty list, not an exception.
    for (auto it = std::filesystem::directory_iterator(folder, code);
         !code && it != std::filesystem::directory_iterator(); it.increment(code))
        if (it->is_regular_file(code) && IsReplayName(it->path().filename().string()))
            replays.push_back(it->path());
    std::sort(replays.begin(), replays.end());
    return replays;
}

bool SaveToReplayFolder(const Replay& replay, const std::filesystem::path& folder, int kept,
                        std::filesystem::path& written, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = fmt::format("{}: cannot be made ({})", folder.string(), code.message());
        return false;
    }
    const std::string base = fmt::format("{}{}-level{:02}", PREFIX, Stamp(), replay.level);
    std::filesystem::path file = folder / (base + SUFFIX);
    // A name already taken gets "-2", then "-3", before the suffix.
    for (int copy = 2; std::filesystem::exists(file, code); ++copy)
        file = folder / fmt::format("{}-{}{}", base, copy, SUFFIX);
    if (!SaveReplayFile(replay, file, error)) return false;
    written = file;

    std::vector<std::filesystem::path> replays = ListReplays(folder);
    const std::size_t keep = static_cast<std::size_t>(std::max(kept, 1));
    // With 5 replays and 3 kept, indices 0 and 1 go. Adding to i avoids unsigned wraparound when
    // there are fewer files than keep. A failed removal doesn't fail the save.
    for (std::size_t i = 0; i + keep < replays.size(); ++i) std::filesystem::remove(replays[i], code);
    return true;
}

}  // namespace App
