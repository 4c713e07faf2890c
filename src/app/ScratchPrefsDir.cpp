/*
 * Works as a transaction: the constructor clears leftovers, makes and fills a folder, and only
 * then records the path and changes the environment. A filled path therefore means that the
 * variable was changed, and the destructor relies on this to know whether there is anything to
 * undo.
 */
#include "app/ScratchPrefsDir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

namespace App {

ScratchPrefsDir::ScratchPrefsDir(const std::filesystem::path& copyFrom) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        _error = fmt::format("no temporary folder ({})", error.message());
        return;
    }
    RemoveAbandoned(temporary);
    // mkdtemp replaces the X characters in place, so it needs a writable string. The process
    // number in the name is what RemoveAbandoned later reads.
    std::string pattern = (temporary / fmt::format("{}{}-XXXXXX", PREFIX, ::getpid())).string();
    if (!::mkdtemp(pattern.data())) {
        _error = fmt::format("cannot make a scratch folder in {} ({})", temporary.string(), std::strerror(errno));
        return;
    }
    const std::filesystem::path made = pattern;
    if (!copyFrom.empty() && std::filesystem::is_directory(copyFrom, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(copyFrom, error)) {
            // Only files directly in the folder are copied; subfolders are skipped.
            if (!entry.is_regular_file(error)) continue;
            std::filesystem::copy_file(entry.path(), made / entry.path().filename(), error);
            if (error) {
                // The message is composed before the clean-up, which reuses the same error
                // variable.
                _error = fmt::format("cannot copy {} ({})", entry.path().string(), error.message());
                std::filesystem::remove_all(made, error);
                return;
            }
        }
    }
    _path = made;
    if (const char* old = std::getenv("TESSEL_PREFS_DIR")) _previous = old;
    ::setenv("TESSEL_PREFS_DIR", _path.c_str(), 1);
}

ScratchPrefsDir::~ScratchPrefsDir() {
    if (_path.empty()) return;
    if (_previous)
        ::setenv("TESSEL_PREFS_DIR", _previous->c_str(), 1);
    else
        ::unsetenv("TESSEL_PREFS_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

// "tessel-run-<process>-XXXXXX" of a process that no longer runs.
void ScratchPrefsDir::RemoveAbandoned(const std::filesystem::path& temporary) {
    std::error_code error;
    const std::string prefix = PREFIX;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // Only our own pattern: a folder that merely starts like it is someone else's.
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        const long owner = std::strtol(digits, &end, 10);
        // "tessel-run-4321-Ab12Cd" yields owner 4321, while "tessel-run-notes" has no digits and
        // is left alone. This process's own number is skipped because another object here may
        // still be using its folder.
        if (end == digits || *end != '-' || owner <= 0 || owner == ::getpid()) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // is gone; a refusal for lack of permission means it still runs under another user.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace App
