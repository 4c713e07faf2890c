/*
 * Keeps a JSON object of typed values in memory and mirrors it to one file on disk. Construction
 * clears leftover temporaries and then loads the file; after that, getters read only the memory
 * copy, while setters go through a seal check and mark the store dirty. Dirty data reaches the
 * disk through a direct save, the end-of-frame callback or the destructor, and each save writes a
 * temporary file and renames it over the real one. A non-empty protection reason, set while
 * loading, blocks every save so that a file which could not be read or set aside survives. A
 * change counter, remembered at each failed save, keeps the frame callback from repeating the same
 * failure.
 */
#include "platform/Preferences.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/Engine.h"
#include "platform/FileText.h"
#include "platform/JsonText.h"
#include "platform/Log.h"

namespace Platform {
namespace {

constexpr const char* LOG_NAME = "Preferences";
constexpr const char* FILE_NAME = "prefs.json";
// Temporary files are "prefs.json.<process>-<save>.tmp".
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

// Reads errno at the moment of the call, so it must run before any other call that may overwrite
// it. Save captures the text before it closes or removes the temporary file.
std::string ErrnoText() { return std::strerror(errno); }

// Writes all of `text` to `file` (short writes and interrupts are retried).
bool WriteAll(int file, const std::string& text) {
    // Counts the bytes already accepted: if 100 are wanted and the first write takes 60, the next
    // one starts at offset 60 and asks for 40.
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(file, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Makes the rename itself durable.
void SyncDirectory(const std::filesystem::path& directory) {
    const int handle = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is passed over without an error: by then the rename has
    // succeeded and the save counts as done.
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

}  // namespace

// The file path is built from the member, not from the moved-from parameter. That relies on
// _directory being declared before _file in the class, since members initialise in declaration
// order.
Preferences::Preferences(std::filesystem::path directory)
    : _directory(std::move(directory)), _file(_directory / FILE_NAME) {
    Load();
}

Preferences::Preferences(Engine& engine) : Preferences(DefaultDirectory()) { AttachTo(engine); }

Preferences::~Preferences() {
    // Calls Save directly, so a change whose frame save failed gets one more attempt here.
    if (_dirty) Save();
}

std::filesystem::path Preferences::DefaultDirectory() {
    // A variable that is set but empty counts as not set.
    if (const char* overridden = std::getenv("TESSEL_PREFS_DIR"); overridden && *overridden)
        return std::filesystem::path(overridden);
    char* path = SDL_GetPrefPath("Tessel", "Tessel");
    if (!path) {
        Log::Error(LOG_NAME, fmt::format("No preference folder ({}); using the working folder", SDL_GetError()));
        return std::filesystem::current_path();
    }
    // The path object copies the characters, so SDL's buffer can be freed before returning.
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

void Preferences::Load() {
    RemoveStaleTemporaries();
    std::string text;
    std::string problem;
    switch (ReadFileText(_file, text, problem)) {
        // Returning here leaves _values as the empty object and the protection reason empty, so
        // the first change creates the file.
        case FileRead::Missing: return;
        case FileRead::Unreadable:
            // Saving defaults over a file we could not read would lose the player's progress.
            _protectedFile = problem;
            Log::Error(LOG_NAME, fmt::format("Preferences file {} {}; playing on defaults and leaving it untouched",
                                             _file.string(), problem));
            return;
        case FileRead::Read: break;
    }
    std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) {
        MoveCorruptAside(problem);
        return;
    }
    // Valid JSON may still be an array or a bare number. Store indexes _values by key, which the
    // library allows only on an object (or null), so other types are treated as corrupt.
    if (!parsed->is_object()) {
        MoveCorruptAside(fmt::format("expected an object, found {}", parsed->type_name()));
        return;
    }
    _values = std::move(*parsed);
}

// A copy of the game killed during a save leaves its temporary file behind; the
// ones of processes that are gone are removed, those of running copies left alone.
void Preferences::RemoveStaleTemporaries() const {
    const std::string prefix = std::string(FILE_NAME) + ".";
    std::error_code error;
    // With the error_code overload a folder that does not exist yet yields an end iterator, so the
    // loop simply runs zero times.
    for (const auto& entry : std::filesystem::directory_iterator(_directory, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(TEMPORARY_SUFFIX)) continue;
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - TEMPORARY_SUFFIX.size());
        // Parsing stops at the dash: "prefs.json.4242-7.tmp" leaves "4242-7", which gives process
        // 4242.
        const long owner = std::strtol(middle.c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only probes for the process. Only ESRCH means it is gone;
        // a permission error means it exists, so its file stays. Zero and negative numbers address
        // process groups, so they are never passed to kill.
        const bool ownerGone = owner <= 0 || (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH);
        std::error_code ignored;
        if (ownerGone) std::filesystem::remove(entry.path(), ignored);
    }
}

void Preferences::MoveCorruptAside(const std::string& problem) {
    const std::filesystem::path aside = FreeAsideName(".corrupt");
    std::error_code error;
    std::filesystem::rename(_file, aside, error);
    if (error) {
        // Left where it is, so it must not be saved over either.
        _protectedFile = fmt::format("is corrupt and could not be set aside ({})", error.message());
        Log::Error(LOG_NAME, fmt::format("Corrupt preferences file {} ({}); could not move it aside ({}); "
                                         "playing on defaults and leaving it untouched",
                                         _file.string(), problem, error.message()));
    } else {
        Log::Error(LOG_NAME, fmt::format("Corrupt preferences file {} ({}); kept as {}; starting from defaults",
                                         _file.string(), problem, aside.string()));
    }
    _values = nlohmann::json::object();
}

std::filesystem::path Preferences::FreeAsideName(const std::string& suffix) const {
    std::filesystem::path aside = _file;
    aside += suffix;
    std::error_code error;
    // Tries "prefs.json.corrupt", then "prefs.json.corrupt.1", then "prefs.json.corrupt.2",
    // starting again from _file each time so the numbers do not pile up.
    for (int number = 1; std::filesystem::exists(aside, error); ++number) {
        aside = _file;
        aside += fmt::format("{}.{}", suffix, number);
    }
    return aside;
}

bool Preferences::WipeAndSeal() {
    std::error_code error;
    if (std::filesystem::exists(_file, error)) {
        const std::filesystem::path aside = FreeAsideName(".wiped");
        std::filesystem::copy_file(_file, aside, error);
        if (error) {
            Log::Error(LOG_NAME, fmt::format("Did not wipe {}: cannot keep a copy as {} ({})", _file.string(),
                                             aside.string(), error.message()));
            return false;
        }
        Log::Info(LOG_NAME, fmt::format("Wiped every key; the old file is kept as {}", aside.string()));
    }
    // The old values are held until the empty store is on disk, so a failed save can put them
    // back.
    nlohmann::json kept = std::exchange(_values, nlohmann::json::object());
    MarkChanged();
    if (!Save()) {
        _values = std::move(kept);  // the file on disk is the old one still
        return false;
    }
    // Set only after the save succeeds; a failed wipe leaves the store open to changes.
    _sealed = true;
    return true;
}

bool Preferences::Sealed() {
    if (!_sealed) return false;
    if (!_sealReported) Log::Info(LOG_NAME, "The store was wiped; changes until the app closes are dropped");
    _sealReported = true;
    return true;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_number_integer()) return defaultValue;
    // The JSON parser keeps non-negative integers as unsigned and negative ones as signed, so each
    // kind needs its own limit check before narrowing. A stored 3000000000 exceeds 2147483647 and
    // gives the default instead of wrapping.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                                      : defaultValue;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(value);
}

template <class T>
bool Preferences::InRange(const std::string& key, T value, Bounds<T> range) const {
    if (range.Holds(value)) return true;
    // The insert succeeds only the first time a key is seen, which limits the log to one warning
    // per key, even if a later bad value differs.
    if (_reportedKeys.insert(key).second)
        Log::Warning(LOG_NAME, fmt::format("{}: \"{}\": {} is outside {}; using the default", _file.string(), key,
                                           value, range.Text()));
    return false;
}

int Preferences::GetInt(const std::string& key, int defaultValue, Bounds<int> range) const {
    // Without this early return, a missing key whose default lies outside the range would be
    // logged as a bad stored value.
    if (!HasKey(key)) return defaultValue;
    const int value = GetInt(key, defaultValue);
    return InRange(key, value, range) ? value : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue, Bounds<float> range) const {
    if (!HasKey(key)) return defaultValue;
    const float value = GetFloat(key, defaultValue);
    return InRange(key, value, range) ? value : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { Store(key, value); }

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    // An integer in the file is not accepted as a float: 3 gives the default, 3.0 is read.
    if (it == _values.end() || !it->is_number_float()) return defaultValue;
    // A double beyond the float range (3e38 written by hand) is no float of ours.
    const float value = static_cast<float>(it->get<double>());
    return std::isfinite(value) ? value : defaultValue;
}

void Preferences::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity: stored, they would come back as a missing key
    // after a restart. Keep the previous value instead.
    if (!std::isfinite(value)) {
        Log::Error(LOG_NAME, fmt::format("Refused a non-finite value for {}; kept the stored one", key));
        return;
    }
    // Widening to double is exact, so narrowing it in GetFloat returns the same float.
    Store(key, static_cast<double>(value));
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void Preferences::SetString(const std::string& key, const std::string& value) { Store(key, value); }

bool Preferences::HasKey(const std::string& key) const { return _values.contains(key); }

void Preferences::DeleteKey(const std::string& key) {
    if (Sealed()) return;
    // Erasing an absent key changes nothing, so it must not cause a write.
    if (_values.erase(key) > 0) MarkChanged();
}

void Preferences::DeleteAll() {
    if (Sealed() || _values.empty()) return;
    _values = nlohmann::json::object();
    MarkChanged();
}

void Preferences::Store(const std::string& key, nlohmann::json value) {
    if (Sealed()) return;
    auto it = _values.find(key);
    // Same type and same value: nothing to write. (json's == treats 1 and 1.0 as equal.)
    if (it != _values.end() && it->type() == value.type() && *it == value) return;
    _values[key] = std::move(value);
    MarkChanged();
}

void Preferences::MarkChanged() {
    _dirty = true;
    ++_changeCount;
}

bool Preferences::Save() {
    if (!CanSave()) {
        if (!_refusalReported)
            Log::Error(LOG_NAME, fmt::format("Not saving over {}: it {}", _file.string(), _protectedFile));
        _refusalReported = true;
        return false;
    }
    // Invalid UTF-8 in a string is replaced rather than failing the whole save.
    const std::string text = _values.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code error;
    // The error is not checked here because a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(_directory, error);
    static std::atomic<std::uint64_t> saves{0};  // unique within the process, whichever store saves
    std::filesystem::path temporary = _file;
    // The third save of process 4242 uses "prefs.json.4242-3.tmp". It sits beside the real file,
    // which keeps the rename within one folder.
    temporary += fmt::format(".{}-{}{}", ::getpid(), ++saves, TEMPORARY_SUFFIX);

    // Leaves _dirty set and records which change failed; SaveIfChanged compares that number with
    // the current count.
    const auto fail = [&](const std::string& what) {
        Log::Error(LOG_NAME, fmt::format("Could not save {}: {}", _file.string(), what));
        _failed = true;
        _failedAtChange = _changeCount;
        return false;
    };

    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0) return fail(fmt::format("cannot create {} ({})", temporary.string(), ErrnoText()));
    const bool written = WriteAll(handle, text) && (!_durable || ::fsync(handle) == 0);
    const std::string writeError = written ? "" : ErrnoText();
    // The close comes first in the condition so that the handle is released even when writing
    // failed; its own error matters only if the write succeeded.
    if (::close(handle) != 0 && written) {
        const std::string closeError = ErrnoText();
        std::filesystem::remove(temporary, error);
        return fail(fmt::format("closing {} ({})", temporary.string(), closeError));
    }
    if (!written) {
        std::filesystem::remove(temporary, error);
        return fail(fmt::format("writing {} ({})", temporary.string(), writeError));
    }
    if (::rename(temporary.c_str(), _file.c_str()) != 0) {
        const std::string renameError = ErrnoText();
        std::filesystem::remove(temporary, error);
        return fail(fmt::format("replacing the file ({})", renameError));
    }
    if (_durable) SyncDirectory(_directory);
    ++_saveCount;
    _dirty = false;
    _failed = false;
    return true;
}

void Preferences::SaveIfChanged() {
    if (!_dirty || !CanSave()) return;
    // If change 5 failed to save, later frames skip until change 6 raises the count. An explicit
    // Save still tries at once.
    if (_failed && _failedAtChange == _changeCount) return;
    Save();
}

void Preferences::AttachTo(Engine& engine) {
    // The callback holds this object's address, which stays fixed because the class cannot be
    // copied.
    _endOfFrame.Reset(engine.Phase(FramePhase::EndOfFrame), [this] { SaveIfChanged(); });
}

}  // namespace Platform
