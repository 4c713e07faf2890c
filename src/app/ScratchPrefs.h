#pragma once
// A preferences folder of its own for a headless battle (simulate, replays), so
// the player's store is never read or touched. While it lives, TESSEL_PREFS_DIR
// points at it; the folder is removed and the variable restored when it goes.
#include <filesystem>
#include <optional>
#include <string>

namespace App {

class ScratchPrefs {
public:
    // `purpose` names the folder ("tessel-<purpose>-<pid>-<n>").
    explicit ScratchPrefs(const std::string& purpose = "simulate");
    ~ScratchPrefs();
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;

    const std::filesystem::path& Path() const { return _dir; }

private:
    std::filesystem::path _dir;
    std::optional<std::string> _old;
};

}  // namespace App
