/*
 * Swaps a process-wide environment variable for the object's lifetime, so overlapping objects must
 * end in reverse order of creation.
 */
#include "app/ScratchPrefs.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace App {

ScratchPrefs::ScratchPrefs(const std::string& purpose) {
    // Shared by the whole process, so two objects with the same purpose still get different
    // folders.
    static std::atomic<int> counter{0};
    _dir = std::filesystem::temp_directory_path() /
           fmt::format("tessel-{}-{}-{}", purpose, ::getpid(), counter++);
    std::filesystem::create_directories(_dir);
    if (const char* old = std::getenv("TESSEL_PREFS_DIR")) _old = old;
    ::setenv("TESSEL_PREFS_DIR", _dir.c_str(), 1);
}

ScratchPrefs::~ScratchPrefs() {
    if (_old)
        ::setenv("TESSEL_PREFS_DIR", _old->c_str(), 1);
    else
        ::unsetenv("TESSEL_PREFS_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

}  // namespace App
