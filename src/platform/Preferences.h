#pragma once
// The player's preferences: a small typed key/value store kept in
// <directory>/prefs.json. Every value keeps its type (an int stays an int, a
// float a float), so reading a key with another type gives the default.
// Saves are atomic: a crash mid-save leaves either the old or the new file, and
// every save writes a temporary file of its own, so two copies of the game on one
// folder never trip over each other's.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Bounds.h"
#include "platform/Event.h"

namespace Platform {

class Engine;

class Preferences {
public:
    // Loads <directory>/prefs.json. A corrupt file is logged as an error naming the file and the problem,
    // moved aside to prefs.json.corrupt (never overwriting an older .corrupt copy: a numeric suffix is added),
    // and the store starts from defaults. A missing file is simply empty. A file that exists but cannot be
    // read (its permissions, a folder in its place) is never replaced: the store runs on defaults, says so
    // in the log and does not save.
    explicit Preferences(std::filesystem::path directory);
    // The store of DefaultDirectory(), saved at the end of every frame of `engine`
    // (so engine.Service<Preferences>() gives the game's store).
    explicit Preferences(Engine& engine);
    // Unsaved changes are written when the store goes away.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // TESSEL_PREFS_DIR if set, else the per-user preference folder of the platform layer.
    static std::filesystem::path DefaultDirectory();

    int GetInt(const std::string& key, int defaultValue = 0) const;  // 32-bit int
    // A stored value outside `range` is reported once (file, key, value, range) and gives the default.
    int GetInt(const std::string& key, int defaultValue, Bounds<int> range) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;  // 32-bit float
    float GetFloat(const std::string& key, float defaultValue, Bounds<float> range) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Erases every key for good (the developer overlay's wipe): the file as it
    // was is copied aside first (prefs.json.wiped, a numeric suffix keeps older
    // copies), the empty store is written, and every later change is dropped
    // until the store goes away, so nothing written while the app closes brings
    // old state back. False, with the store as it was, when the copy or the save fails.
    bool WipeAndSeal();
    bool IsSealed() const { return _sealed; }

    // Writes the store now (temp file, flush + fsync, rename); false and an error log on failure.
    bool Save();
    bool IsDirty() const { return _dirty; }
    // Files written so far by this store.
    std::uint64_t SaveCount() const { return _saveCount; }
    // Off for a throw-away store (a headless battle's scratch folder): the file is
    // still written and replaced whole, but not flushed to the disk, which costs
    // milliseconds a save and buys nothing for a folder deleted at the end.
    void SetDurable(bool durable) { _durable = durable; }
    // False when the file on disk could not be read or set aside: it is kept as it is.
    bool CanSave() const { return _protectedFile.empty(); }

    // Saves at the end of every frame in which something changed.
    void AttachTo(Engine& engine);

    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Load();
    void MoveCorruptAside(const std::string& problem);
    void RemoveStaleTemporaries() const;
    template <class T>
    bool InRange(const std::string& key, T value, Bounds<T> range) const;
    // <file><suffix>, or with .1, .2 ... added until no such file exists.
    std::filesystem::path FreeAsideName(const std::string& suffix) const;
    bool Sealed();
    void Store(const std::string& key, nlohmann::json value);
    void MarkChanged();
    void SaveIfChanged();

    std::filesystem::path _directory;
    std::filesystem::path _file;
    nlohmann::json _values = nlohmann::json::object();
    bool _dirty = false;
    bool _durable = true;
    // A failed save is retried only after the next change, so a full disk is not
    // reported every frame.
    std::uint64_t _changeCount = 0;
    std::uint64_t _failedAtChange = 0;
    std::uint64_t _saveCount = 0;
    bool _failed = false;
    std::string _protectedFile;  // why the file on disk must not be replaced; empty when it may
    bool _refusalReported = false;
    mutable std::set<std::string> _reportedKeys;  // out-of-range values already logged
    bool _sealed = false;
    bool _sealReported = false;
    Subscription _endOfFrame;
};

}  // namespace Platform
