#pragma once
// The base of every skin: an id, ownership ("available"), group tags and the
// persisted state under "Skin_" + id. Authored skins are never changed; the skin
// system works on copies (Clone) that it binds to the preferences store.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skins/SkinType.h"

namespace Platform {
class Preferences;
}

namespace Tessel::SkinSystem {

// Persisted key/value entries in insertion order.
using SkinState = std::vector<std::pair<std::string, std::string>>;

class Skin {
public:
    static inline const std::string SKIN_PREFIX = "Skin_";
    static constexpr char VAL_SEPARATOR = '|';
    static constexpr char PAIR_SEPARATOR = '#';
    static inline const std::string AVAILABLE_STR = "IsAvailable";

    Skin() = default;
    virtual ~Skin() = default;

    const std::string& Id() const { return _id; }
    bool IsAvailable() const { return _isAvailable; }
    bool IsIgnorePrefs() const { return _isIgnorePrefs; }
    const std::vector<std::string>& Groups() const { return _groups; }
    bool HasGroup(const std::string& group) const;
    // "red_Color": the id and the kind, as analytics report it.
    std::string IdPretty() const;

    virtual ::SkinType SkinType() const = 0;
    virtual void SetSkinType(::SkinType type) = 0;
    virtual SkinState GetCurrentState() const { return {}; }
    virtual void SetCurrentState(const SkinState&) {}
    // A run-time copy of the same kind (not bound to any store).
    virtual std::unique_ptr<Skin> Clone() const = 0;

    // Where SaveInfo / LoadInfo read and write; unbound skins persist nothing.
    void BindPrefs(Platform::Preferences* prefs) { _prefs = prefs; }

    void SetAvailable(bool isAvailable);
    void SaveInfo();
    void LoadInfo();

    static std::string SerializeInfo(const SkinState& state);
    static SkinState DeserializeInfo(const std::string& text);

    // Authoring.
    void SetId(std::string id) { _id = std::move(id); }
    void SetGroup(std::string group) { _groups = {std::move(group)}; }
    void SetGroups(std::vector<std::string> groups) { _groups = std::move(groups); }
    void SetIgnorePrefs(bool ignore) { _isIgnorePrefs = ignore; }
    void SetAvailableAuthored(bool isAvailable) { _isAvailable = isAvailable; }

protected:
    Skin(const Skin&) = default;
    Skin& operator=(const Skin&) = default;

    void SaveSerialized(const std::string& text);
    std::string LoadSerialized() const;
    Platform::Preferences* Prefs() const { return _prefs; }

private:
    std::string _id;
    bool _isIgnorePrefs = false;
    bool _isAvailable = false;
    std::vector<std::string> _groups;
    Platform::Preferences* _prefs = nullptr;
};

}  // namespace Tessel::SkinSystem
