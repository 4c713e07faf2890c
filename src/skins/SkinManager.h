#pragma once
// Chooses, for every side of a battle, the building, fighter and colour skin it
// wears: neutral wears the defaults and the neutral colour, the player its own
// selection, each bot a colour of its own and, with progress, unlocked skins.
#include <array>
#include <optional>
#include <vector>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "skins/SkinKinds.h"

class ISkinProgress;

namespace Tessel::SkinSystem {
class SkinSystem;
}

class SkinManager : public Platform::Component {
public:
    struct SkinSetting {
        BuildingSkin* Building = nullptr;
        FighterSkin* Fighter = nullptr;
        ColorSkin* Color = nullptr;
    };

    Platform::Event<> SkinsChanged;

    void Inject(Platform::Container& container) override;

    // The side's skins; three nulls for a side that has none yet.
    SkinSetting GetSkinByPlayer(PlayerType type) const;
    static std::vector<Tessel::SkinSystem::Skin*> GetFilteredSkins(const std::vector<Tessel::SkinSystem::Skin*>& skins,
                                                                   int levelNum, bool isFirstPlayer);
    void SelectSkins();

    // Overrides the catalogue's neutral colour (the skin must outlive the manager).
    void SetNeutralColor(ColorSkin* color) { _neutralColor = color; }

protected:
    void Awake() override { SetTicks(false, false); }

private:
    SkinSetting ChooseBot(PlayerType side, int absoluteLevel, std::vector<Tessel::SkinSystem::Skin*>& colors,
                          std::vector<Tessel::SkinSystem::Skin*>& fighters,
                          std::vector<Tessel::SkinSystem::Skin*>& buildings);
    Tessel::SkinSystem::Skin* RandomElement(const std::vector<Tessel::SkinSystem::Skin*>& skins);

    ColorSkin* _neutralColor = nullptr;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    ISkinProgress* _progress = nullptr;
    std::array<std::optional<SkinSetting>, PLAYER_TYPE_COUNT> _playerSkinsDict;
};
