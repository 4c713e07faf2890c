/*
 * Deals out skins for a battle from the pointers SkinSystem hands over. SelectSkins builds one
 * pool per kind, settles neutral and the player first, then lets the bots draw in turn. ChooseBot
 * takes the pools by reference and removes what must not be reused, so each draw narrows the next.
 * Inject must come before SelectSkins for sides to get skins, and listeners of SkinsChanged read
 * the result with GetSkinByPlayer.
 */
#include "skins/SkinManager.h"

#include <algorithm>

#include "extensions/RandomExtensions.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "skins/ISkinProgress.h"
#include "skins/SkinSystem.h"

using Tessel::SkinSystem::Skin;

namespace {

constexpr std::string_view COMPONENT = "SkinManager";
// Up to this progress bots wear the default building and fighter.
constexpr int DEFAULT_LOOK_LAST_LEVEL = 5;
// Up to this progress no two sides share a building or fighter skin.
constexpr int UNIQUE_LOOK_LAST_LEVEL = 12;
// On the very first level, the first bot wears the "start_bot" colour for these stages.
constexpr int START_BOT_STAGES = 2;

template <class T>
T* FirstOf(const std::vector<Skin*>& skins) {
    for (Skin* skin : skins)
        if (auto* kind = dynamic_cast<T*>(skin)) return kind;
    return nullptr;
}

// Accepts null, as a side may have no skin of some kind. Only the pointer leaves the pool; the
// skin itself is not destroyed.
void Remove(std::vector<Skin*>& skins, const Skin* skin) {
    if (skin) std::erase(skins, skin);
}

std::vector<Skin*> OfGroup(const std::vector<Skin*>& skins, const std::string& group) {
    std::vector<Skin*> result;
    for (Skin* skin : skins)
        if (skin->HasGroup(group)) result.push_back(skin);
    return result;
}

}  // namespace

void SkinManager::Inject(Platform::Container& container) {
    _skinSystem = container.Require<Tessel::SkinSystem::SkinSystem>(COMPONENT);
    _progress = container.Require<ISkinProgress>(COMPONENT);
}

SkinManager::SkinSetting SkinManager::GetSkinByPlayer(PlayerType type) const {
    const auto& setting = _playerSkinsDict[ToIndex(type)];
    return setting ? *setting : SkinSetting{};
}

// The unlock level is inclusive: a skin with level 7 is out at 6 and in at 7. Players and bots
// have separate unlock levels, and a skin that is not a TesselSkin counts as unlocked from 0.
std::vector<Skin*> SkinManager::GetFilteredSkins(const std::vector<Skin*>& skins, int levelNum, bool isFirstPlayer) {
    std::vector<Skin*> result;
    for (Skin* skin : skins) {
        auto* tessel = dynamic_cast<TesselSkin*>(skin);
        const int unlock = !tessel ? 0 : isFirstPlayer ? tessel->PlayerLevelUnlock() : tessel->EnemyLevelUnlock();
        if (unlock <= levelNum) result.push_back(skin);
    }
    return result;
}

Skin* SkinManager::RandomElement(const std::vector<Skin*>& skins) {
    return Tessel::Extensions::RandomExtensions::RandomElement(GetEngine().Service<Platform::Random>(), skins);
}

void SkinManager::SelectSkins() {
    // Old choices are dropped before anything else, so the early return leaves every side empty
    // instead of wearing the previous battle's skins.
    for (auto& setting : _playerSkinsDict) setting.reset();
    if (!_skinSystem || !_progress) {
        SkinsChanged.Raise();
        return;
    }
    const std::vector<Skin*> all = _skinSystem->GetSkins();
    std::vector<Skin*> colors = OfGroup(all, "color");
    std::vector<Skin*> fighters = OfGroup(all, "fighter");
    std::vector<Skin*> buildings = OfGroup(all, "building");
    const std::vector<Skin*> defaults = _skinSystem->GetDefaultSkins();

    // A colour set through SetNeutralColor takes precedence over the catalogue's. The cast is
    // needed because SkinSetting holds non-const pointers.
    ColorSkin* neutral = _neutralColor ? _neutralColor : const_cast<ColorSkin*>(_skinSystem->NeutralColor());
    _playerSkinsDict[ToIndex(PlayerType::Neutral)] = SkinSetting{FirstOf<BuildingSkin>(defaults), FirstOf<FighterSkin>(defaults), neutral};

    const std::vector<Skin*> current = _skinSystem->Current();
    const SkinSetting player{FirstOf<BuildingSkin>(current), FirstOf<FighterSkin>(current), FirstOf<ColorSkin>(current)};
    _playerSkinsDict[ToIndex(PlayerType::First)] = player;
    // Taken out before the bots draw, so no bot gets the player's colour from the pool.
    Remove(colors, player.Color);

    for (PlayerType side : ALL_PLAYER_TYPES) {
        if (!IsBot(side)) continue;
        // Read at each use: the progress may move while listeners run.
        const int absoluteLevel = _progress->AbsoluteLevelNum();
        // Covers levels 6 to 12. The removal is repeated for each bot, and erasing a skin that is
        // already gone changes nothing.
        if (absoluteLevel > DEFAULT_LOOK_LAST_LEVEL && absoluteLevel <= UNIQUE_LOOK_LAST_LEVEL) {
            Remove(buildings, player.Building);
            Remove(fighters, player.Fighter);
        }
        _playerSkinsDict[ToIndex(side)] = ChooseBot(side, absoluteLevel, colors, fighters, buildings);
    }
    SkinsChanged.Raise();
}

// Levels up to 5 give the defaults, 6 to 12 a random unlocked look that is then used up, and 13
// onwards a random one that may repeat. With buildings A, B and C at level 8 and the player in A,
// the first bot draws from B and C; if it takes B, C is left for the next.
SkinManager::SkinSetting SkinManager::ChooseBot(PlayerType side, int absoluteLevel, std::vector<Skin*>& colors,
                                                std::vector<Skin*>& fighters, std::vector<Skin*>& buildings) {
    SkinSetting setting;
    if (absoluteLevel <= DEFAULT_LOOK_LAST_LEVEL) {
        const std::vector<Skin*> defaults = _skinSystem->GetDefaultSkins();
        setting.Building = FirstOf<BuildingSkin>(defaults);
        setting.Fighter = FirstOf<FighterSkin>(defaults);
    } else {
        setting.Building = dynamic_cast<BuildingSkin*>(RandomElement(GetFilteredSkins(buildings, absoluteLevel, false)));
        setting.Fighter = dynamic_cast<FighterSkin*>(RandomElement(GetFilteredSkins(fighters, absoluteLevel, false)));
        if (absoluteLevel <= UNIQUE_LOOK_LAST_LEVEL) {
            Remove(buildings, setting.Building);
            Remove(fighters, setting.Fighter);
        }
    }

    Skin* color = nullptr;
    // Holds for stages 0 and 1 of level 0. If no colour left in the pool carries the group, for
    // instance because the player wears it, the random draw below decides.
    if (side == PlayerType::Second && _progress->LevelNum() == 0 && _progress->CurrentStage() < START_BOT_STAGES) {
        auto it = std::find_if(colors.begin(), colors.end(), [](Skin* skin) { return skin->HasGroup("start_bot"); });
        if (it != colors.end()) color = *it;
    }
    if (!color) color = RandomElement(colors);
    setting.Color = dynamic_cast<ColorSkin*>(color);
    // Done at every level, unlike the building and fighter removal, so each later bot draws from
    // the colours still left.
    Remove(colors, color);
    return setting;
}
