#pragma once
// The skin catalogue at run time: live copies of the authored skins with their
// persisted ownership and lock, filtered lists, and the player's selection (one
// skin per kind) persisted under "current_skin".
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "skins/Filter.h"
#include "skins/SkinCatalogueAsset.h"

class ISkinProgress;

namespace Platform {
class Preferences;
}

namespace Tessel::SkinSystem {

class SkinSystem : public Platform::Component {
public:
    static inline const std::string CURRENT_SKIN_PREFS = "current_skin";

    Platform::Event<Skin&> SkinSelected;

    // The authored catalogue; without one, Awake loads skins/catalogue.json.
    void SetAsset(SkinCatalogueAsset asset) { _asset = std::move(asset); }

    void Inject(Platform::Container& container) override;

    std::vector<Skin*> Current() const;
    std::vector<Skin*> GetSkins() const;
    std::vector<Skin*> GetSkins(const Filter& filter) const;
    // The live skin, or null (logged) for an id outside the catalogue.
    Skin* GetSkinById(const std::string& skinId) const;
    std::vector<Skin*> GetDefaultSkins() const;
    std::vector<Skin*> GetFilteredSkins(int level, bool isFirstPlayer) const;
    bool IsSelected(const Skin& skin) const;
    void SelectSkin(Skin& value);
    void SelectByDefault();
    bool IsNewContentAvailable() const;

    // The neutral side's colour (a copy of the authored one), or null.
    const ColorSkin* NeutralColor() const { return _neutralColor.get(); }
    bool IsLoaded() const { return _loaded; }

protected:
    void Awake() override;

private:
    void Load();
    void LoadAssetIfMissing();
    int AbsoluteLevelNum() const;

    std::optional<SkinCatalogueAsset> _asset;
    ISkinProgress* _gameplayController = nullptr;
    Platform::Preferences* _prefs = nullptr;
    std::vector<std::unique_ptr<Skin>> _skins;  // catalogue order
    std::unordered_map<std::string, Skin*> _skinsDict;
    std::vector<std::pair<::SkinType, Skin*>> _currentSkins;  // in order of first selection
    std::unique_ptr<ColorSkin> _neutralColor;
    bool _loaded = false;
};

}  // namespace Tessel::SkinSystem
