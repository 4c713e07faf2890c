#pragma once
// A preferences folder of the program's own for one run (a simulation, a
// screenshot, a debugging --level): made under the system's temporary folder,
// optionally filled with a copy of another preferences folder, named in
// TESSEL_PREFS_DIR for the run and removed with everything in it afterwards.
// Folders of runs that were killed are removed by the next run that makes one.
#include <filesystem>
#include <optional>
#include <string>

namespace App {

class ScratchPrefsDir {
public:
    // `copyFrom`: a folder whose files start the scratch copy (empty: start empty).
    explicit ScratchPrefsDir(const std::filesystem::path& copyFrom = {});
    ~ScratchPrefsDir();
    ScratchPrefsDir(const ScratchPrefsDir&) = delete;
    ScratchPrefsDir& operator=(const ScratchPrefsDir&) = delete;

    // False (with Error()) when the folder could not be made or filled; TESSEL_PREFS_DIR is then untouched.
    bool IsReady() const { return !_path.empty(); }
    const std::string& Error() const { return _error; }
    const std::filesystem::path& Path() const { return _path; }

    static constexpr const char* PREFIX = "tessel-run-";

private:
    static void RemoveAbandoned(const std::filesystem::path& temporary);

    std::filesystem::path _path;
    std::string _error;
    std::optional<std::string> _previous;
};

}  // namespace App
