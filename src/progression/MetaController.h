#pragma once
// Every progress-dependent battle number, per side: the player's from the three
// bought upgrade levels, the bots' from levels derived from the player's progress,
// the neutral buildings' and the caps from the absolute level. Also sells the upgrades.
#include <string>

#include "battlefield/IPopulationBalance.h"
#include "platform/Bounds.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/MetaConfig.h"
#include "progression/UpgradeType.h"

namespace Platform {
class Container;
class Preferences;
class Random;
}
namespace Tessel::Currency {
class Currency;
class CurrencyManager;
}
class IPlayerProgress;

class MetaController : public Platform::Component, public IPopulationBalance {
public:
    static constexpr const char* START_POPULATION_KEY = "player-start-population";
    static constexpr const char* SPAWN_LEVEL_KEY = "player-spawn-level";
    static constexpr const char* OFFLINE_LEVEL_KEY = "player-offline-level";
    static constexpr const char* UPGRADE_SOUND = "upgrade";
    // Upgrade levels start at 1; no player buys a thousand of one (the price grows with every level),
    // so a stored level beyond is tampered or corrupt and reads as 1.
    static constexpr int MAX_UPGRADE_LEVEL = 1000;
    static constexpr Platform::Bounds<int> UPGRADE_LEVEL_RANGE{1, MAX_UPGRADE_LEVEL};

    // Reads the balance from `reference` under the content root.
    explicit MetaController(std::string reference = META_CONFIG_REFERENCE);
    explicit MetaController(MetaConfig config);

    Platform::Event<>& UpgradedForFree() { return _upgradedForFree; }
    Platform::Event<>& Upgraded() { return _upgraded; }

    float LoseMultiplier() const { return _loseMultiplier; }
    void SetLoseMultiplier(float multiplier) { _loseMultiplier = multiplier; }

    int PlayerStartPopulationLevel() const { return _playerStartPopulation; }
    void SetPlayerStartPopulationLevel(int level);
    int PlayerSpawnLevel() const { return _playerSpawnLevel; }
    void SetPlayerSpawnLevel(int level);
    int PlayerOfflineLevel() const { return _playerOfflineLevel; }
    void SetPlayerOfflineLevel(int level);

    // Per-side statistics (bot values are drawn afresh on every call).
    float GetStartPopulation(PlayerType owner) override;
    float GetPopulationRate(PlayerType owner) override;
    float GetBuildingPopulationLimit(PlayerType owner) override;

    float GetPlayerStartPopulation(int level) const { return _metaConfig.GetStartPopulation(level); }
    float GetBotStartPopulation(int absoluteLevel);
    float GetPlayerGenerationRate(int level) const { return _metaConfig.GetGenerationSpeed(level); }
    float GetBotGenerationRate(int absoluteLevel);
    // The truncated upgrade level a bot plays with at `absoluteLevel`, plus the
    // difficulty ladder's lead when one is bound (IBotLadder).
    int GetBotLevel(int absoluteLevel);

    // Previews for the upgrade panel (the player only).
    float GetNextStartPopulation(PlayerType owner);
    float GetNextPopulationRate(PlayerType owner);
    float GetNextOfflineEarning() const { return _metaConfig.GetOfflineEarning(_playerOfflineLevel + 1); }

    float GetReward(int level) const { return _metaConfig.GetLevelFinishReward(level); }
    float GetOfflineEarning() const { return _metaConfig.GetOfflineEarning(_playerOfflineLevel); }
    float GetStartPopulationCost() const { return _metaConfig.GetBoosterCost(_playerStartPopulation); }
    float GetPopulationRateCost() const { return _metaConfig.GetBoosterCost(_playerSpawnLevel); }
    float GetOfflineEarningCost() const { return _metaConfig.GetBoosterCost(_playerOfflineLevel); }
    float GetCost(UpgradeType type) const;
    int GetLevel(UpgradeType type) const;

    // Paid upgrades: nothing happens without enough soft currency.
    void IncreaseStartPopulation() { Increase(UpgradeType::Start); }
    void IncreaseSpawn() { Increase(UpgradeType::Spawn); }
    void IncreaseOffline() { Increase(UpgradeType::Offline); }
    void Increase(UpgradeType type);
    // Granted after a rewarded advert.
    void IncreaseStartPopulationFree() { IncreaseFree(UpgradeType::Start); }
    void IncreaseSpawnFree() { IncreaseFree(UpgradeType::Spawn); }
    void IncreaseOfflineFree() { IncreaseFree(UpgradeType::Offline); }
    void IncreaseFree(UpgradeType type);

    // The upgrade with the highest current cost, at random among equal costs.
    UpgradeType GetMostExpensiveUpgrade();

    // The progress the balance is read at (1 when no progress source is bound).
    int AbsoluteLevelNum() const;

    const MetaConfig& Config() const { return _metaConfig; }
    // The generator of the bots' upgrade spreads (a replay restores its state).
    Platform::Random& BotSpreadRandom() { return _metaConfig.GetRandom(); }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SetLevel(UpgradeType type, int level);
    void PlayUpgradeSound();

    std::string _reference;
    MetaConfig _metaConfig;
    float _loseMultiplier = 0.2f;
    IPlayerProgress* _gameplayController = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Currency::Currency* _soft = nullptr;
    Platform::Preferences* _preferences = nullptr;
    Platform::Container* _container = nullptr;  // for the ladder, bound after this wakes
    Platform::Random* _random = nullptr;
    int _playerStartPopulation = 1;
    int _playerSpawnLevel = 1;
    int _playerOfflineLevel = 1;

    Platform::Event<> _upgradedForFree;
    Platform::Event<> _upgraded;
};
