#pragma once
// The game's skins: a price, unlock levels for the player and for bots, and a lock
// (owned, but still to be released by an advert) persisted under "Skin__locked_" + id.
#include <string>

#include "skins/Skin.h"

class TesselSkin : public Tessel::SkinSystem::Skin {
public:
    static inline const std::string LOCKED_PREFIX = "_locked_";

    int Cost() const { return _cost; }
    ::CostType CostType() const { return _costType; }
    bool IsCostSoft() const { return _costType == CostType::Soft; }
    bool IsLocked() const { return _isLocked; }
    int PlayerLevelUnlock() const { return _playerLevelUnlock; }
    int EnemyLevelUnlock() const { return _enemyLevelUnlock; }
    float Weight() const { return _weightForBot; }
    float AdditionalWeight() const { return _additionalWeight; }

    void SetLocked(bool isLocked);
    void SaveTesselInfo();
    void LoadTesselInfo();

    // The key of the lock flag.
    std::string LockedKey() const { return SKIN_PREFIX + LOCKED_PREFIX + Id(); }

    // Authoring.
    void SetCost(::CostType type, int cost) {
        _costType = type;
        _cost = cost;
    }
    void SetUnlockLevels(int player, int enemy) {
        _playerLevelUnlock = player;
        _enemyLevelUnlock = enemy;
    }
    void SetWeights(float weight, float additional) {
        _weightForBot = weight;
        _additionalWeight = additional;
    }
    void SetLockedAuthored(bool isLocked) { _isLocked = isLocked; }

protected:
    TesselSkin() = default;
    TesselSkin(const TesselSkin&) = default;

private:
    ::CostType _costType = CostType::Soft;
    int _cost = 0;
    float _weightForBot = 100;
    float _additionalWeight = 0;
    bool _isLocked = false;
    int _playerLevelUnlock = 0;
    int _enemyLevelUnlock = 0;
};
