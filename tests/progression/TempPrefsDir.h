#pragma once
// A fresh preferences folder per test, removed afterwards, so a test can open a
// second store on the same folder to play a restart of the game.
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class TempPrefsDir {
public:
    TempPrefsDir() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("tessel-progression-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempPrefsDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempPrefsDir(const TempPrefsDir&) = delete;
    TempPrefsDir& operator=(const TempPrefsDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};
