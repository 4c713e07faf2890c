#pragma once
// The replays/ folder in the user's data folder (next to the preferences in
// use): every battle of the window is written there under a name that sorts by
// time ("battle-20250101-120000-000-level05.jsonl"), and only the newest few
// are kept. Files of any other name are never touched.
#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct Replay;

inline constexpr int REPLAYS_KEPT = 20;
inline constexpr const char* REPLAY_FOLDER_NAME = "replays";

// `preferencesFile`: the preferences file in use.
std::filesystem::path ReplayFolderNextTo(const std::filesystem::path& preferencesFile);
// The folder's replays, oldest first.
std::vector<std::filesystem::path> ListReplays(const std::filesystem::path& folder);
// Writes `replay` under a new name, then removes the oldest beyond `kept`.
// False with `error` set when the file cannot be written (nothing is removed then).
bool SaveToReplayFolder(const Replay& replay, const std::filesystem::path& folder, int kept,
                        std::filesystem::path& written, std::string& error);

}  // namespace App
