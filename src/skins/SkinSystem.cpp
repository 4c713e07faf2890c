/*
 * Owns the live skins and the player's current choice of one per kind. Load clones the authored
 * catalogue, lets each copy read its stored state and then restores the selection, falling back to
 * the defaults where the stored list does not fit. SelectSkin is the one place that changes a
 * choice: it updates the slot, writes the list to the preferences and raises SkinSelected. The
 * lists returned to callers hold plain pointers into the owned copies. Inject supplies the
 * progress and the store that Load and the queries use.
 */
#include "skins/SkinSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "extensions/PrefsExtensions.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "skins/ISkinProgress.h"

namespace Tessel::SkinSystem {

namespace {

constexpr std::string_view COMPONENT = "SkinSystem";

using Tessel::Extensions::PrefsExtensions;

}  // namespace

void SkinSystem::Inject(Platform::Container& container) {
    // Progress is required, whereas the store is only looked up and may come back null, which the
    // engine's own service then covers.
    _gameplayController = container.Require<ISkinProgress>(COMPONENT);
    // Tests bind a store of their own; the game uses the engine's.
    _prefs = container.Resolve<Platform::Preferences>();
    if (!_prefs) _prefs = &GetEngine().Service<Platform::Preferences>();
}

void SkinSystem::Awake() {
    SetTicks(false, false);
    Load();
}

void SkinSystem::LoadAssetIfMissing() {
    // An asset that is already set is kept, so a repeated Load reuses it and reads no file.
    if (_asset) return;
    std::string error;
    auto& catalogue = GetEngine().Service<Platform::AssetCatalogue>();
    auto object = catalogue.Load(std::string(SkinCatalogueAsset::REFERENCE), error);
    std::vector<std::string> problems;
    // A failed load still sets an empty catalogue. The code below and GetDefaultSkins dereference
    // _asset without a test and rely on it being set.
    _asset = object ? SkinCatalogueAsset::FromJson(*object, std::string(SkinCatalogueAsset::REFERENCE), problems)
                    : SkinCatalogueAsset{};
    for (const auto& problem : problems) Platform::Log::Error(COMPONENT, problem);
}

void SkinSystem::Load() {
    LoadAssetIfMissing();
    if (!_prefs) _prefs = &GetEngine().Service<Platform::Preferences>();
    // Destroys the earlier copies, so skin pointers obtained before a reload must not be used
    // after it. The lookup and the selection point into _skins and are cleared with it.
    _skins.clear();
    _skinsDict.clear();
    _currentSkins.clear();
    for (const auto& reference : _asset->SkinReferences) {
        // The authored record stays as it is; the copy carries the player's state.
        std::unique_ptr<Skin> copy = reference->Clone();
        // The store must be bound before the loads, since an unbound skin reads nothing.
        copy->BindPrefs(_prefs);
        copy->LoadInfo();
        if (auto* tessel = dynamic_cast<TesselSkin*>(copy.get())) tessel->LoadTesselInfo();
        if (_skinsDict.contains(copy->Id())) {
            Platform::Log::Error(COMPONENT, fmt::format("Duplicate skin id '{}' ignored", copy->Id()));
            continue;
        }
        // The pointer is taken before the move, which leaves copy null. It stays valid when the
        // vector grows, because only the owning pointers move, not the skins.
        _skinsDict[copy->Id()] = copy.get();
        _skins.push_back(std::move(copy));
    }
    // Kept apart from _skins and the lookup, so the neutral colour never shows up in GetSkins and
    // cannot be chosen through SelectSkin.
    if (_asset->NeutralColor) _neutralColor = std::make_unique<ColorSkin>(*_asset->NeutralColor);

    // Read in full before any selection, because every SelectSkin call below overwrites this
    // stored list.
    const std::vector<std::string> stored = PrefsExtensions::GetStringArray(*_prefs, CURRENT_SKIN_PREFS);
    std::vector<std::string> known;
    for (const auto& id : stored) {
        if (_skinsDict.contains(id))
            known.push_back(id);
        else
            Platform::Log::Warning(COMPONENT,
                                   fmt::format("Stored {} names skin '{}', which the catalogue no longer "
                                               "has; its kind wears the default",
                                               CURRENT_SKIN_PREFS, id));
    }
    // With three defaults, three known ids are restored as they are. If one of the three is
    // unknown, the defaults are selected first and the two known ids then replace theirs. Two
    // known ids with nothing unknown do not match the count, so the defaults are used, as they are
    // for an empty list.
    if (!stored.empty() && known.size() == stored.size() && stored.size() == _asset->SkinByDefault.size()) {
        for (const auto& id : stored) SelectSkin(*_skinsDict.at(id));
    } else if (known.size() < stored.size()) {
        // A skin taken out of the catalogue costs the player only that one choice.
        SelectByDefault();
        for (const auto& id : known) SelectSkin(*_skinsDict.at(id));
    } else {
        if (!stored.empty())
            Platform::Log::Warning(
                COMPONENT, fmt::format("Stored {} does not hold one skin per kind; using the defaults",
                                       CURRENT_SKIN_PREFS));
        SelectByDefault();
    }
    _loaded = true;
}

// Without a progress source the level is 1, the same as a player who has won no stage.
int SkinSystem::AbsoluteLevelNum() const { return _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1; }

std::vector<Skin*> SkinSystem::Current() const {
    std::vector<Skin*> skins;
    for (const auto& entry : _currentSkins) skins.push_back(entry.second);
    return skins;
}

std::vector<Skin*> SkinSystem::GetSkins() const {
    std::vector<Skin*> skins;
    for (const auto& skin : _skins) skins.push_back(skin.get());
    return skins;
}

// The tests are cumulative: a skin must pass availability, groups and level to be listed.
// Catalogue order is kept.
std::vector<Skin*> SkinSystem::GetSkins(const Filter& filter) const {
    std::vector<Skin*> skins;
    // Read once before the loop so that every skin is measured against the same level.
    const int level = filter.FilterByLevel ? AbsoluteLevelNum() : 0;
    for (const auto& skin : _skins) {
        if (filter.Availability == Availability::Available && !skin->IsAvailable()) continue;
        if (filter.Availability == Availability::NotAvailable && skin->IsAvailable()) continue;
        if (!std::all_of(filter.Groups.begin(), filter.Groups.end(),
                         [&](const std::string& group) { return skin->HasGroup(group); }))
            continue;
        if (filter.FilterByLevel) {
            auto* tessel = dynamic_cast<const TesselSkin*>(skin.get());
            if (tessel && tessel->PlayerLevelUnlock() > level) continue;
        }
        skins.push_back(skin.get());
    }
    return skins;
}

// An unknown id is logged as an error and gives null, so callers must test the result.
Skin* SkinSystem::GetSkinById(const std::string& skinId) const {
    auto it = _skinsDict.find(skinId);
    if (it != _skinsDict.end()) return it->second;
    Platform::Log::Error(COMPONENT, fmt::format("No skin with id '{}' in the catalogue", skinId));
    return nullptr;
}

// Valid only once the catalogue is set. Ids without a live skin are passed over silently, so the
// list can be shorter than the authored one.
std::vector<Skin*> SkinSystem::GetDefaultSkins() const {
    std::vector<Skin*> skins;
    for (const auto& id : _asset->SkinByDefault)
        if (auto it = _skinsDict.find(id); it != _skinsDict.end()) skins.push_back(it->second);
    return skins;
}

std::vector<Skin*> SkinSystem::GetFilteredSkins(int level, bool isFirstPlayer) const {
    std::vector<Skin*> skins;
    for (const auto& skin : _skins) {
        auto* tessel = dynamic_cast<const TesselSkin*>(skin.get());
        const int unlock = !tessel ? 0 : isFirstPlayer ? tessel->PlayerLevelUnlock() : tessel->EnemyLevelUnlock();
        if (unlock <= level) skins.push_back(skin.get());
    }
    return skins;
}

// Compares addresses, not ids: a clone of the worn skin does not count as selected.
bool SkinSystem::IsSelected(const Skin& skin) const {
    return std::any_of(_currentSkins.begin(), _currentSkins.end(),
                       [&](const auto& entry) { return entry.first == skin.SkinType() && entry.second == &skin; });
}

void SkinSystem::SelectSkin(Skin& value) {
    // Only live skins can be worn: a foreign copy would not persist or be found again.
    auto it = _skinsDict.find(value.Id());
    if (it == _skinsDict.end() || it->second != &value) {
        Platform::Log::Error(COMPONENT, fmt::format("Cannot select skin '{}': not a skin of this catalogue", value.Id()));
        return;
    }
    // One slot per kind, replaced in place. With f1 and b1 worn, choosing fighter f2 gives f2 and
    // b1, and the stored ids follow that order.
    auto slot = std::find_if(_currentSkins.begin(), _currentSkins.end(),
                             [&](const auto& entry) { return entry.first == value.SkinType(); });
    if (slot != _currentSkins.end())
        slot->second = &value;
    else
        _currentSkins.emplace_back(value.SkinType(), &value);
    std::vector<std::string> ids;
    for (const auto& entry : _currentSkins) ids.push_back(entry.second->Id());
    PrefsExtensions::SetStringArray(*_prefs, CURRENT_SKIN_PREFS, ids);
    // Raised last, so a listener already sees the new selection and the updated store. Load
    // selects through here as well, so listeners can be called while it is still running.
    SkinSelected.Raise(value);
}

// Replaces only the kinds that have a default; another kind keeps what it wears.
void SkinSystem::SelectByDefault() {
    for (Skin* skin : GetDefaultSkins()) SelectSkin(*skin);
}

// True as long as at least one skin is not yet owned, whatever its unlock level.
bool SkinSystem::IsNewContentAvailable() const {
    return !GetSkins(Filter{Availability::NotAvailable, {}, false}).empty();
}

}  // namespace Tessel::SkinSystem
