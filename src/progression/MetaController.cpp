/*
 * Turns upgrade levels and game progress into battle numbers for each side, and sells the upgrades
 * that raise the player's levels. Awake loads the balance and the saved levels, and OnEnable finds
 * the currency that paid upgrades need. Queries choose a level by side and read a curve of the
 * config at it. Increase and IncreaseFree both go through SetLevel, which keeps store and field in
 * step, and then raise events. Bot queries past the first level also advance the config's
 * generator, so extra or reordered calls change a seeded battle.
 */
#include "progression/MetaController.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "progression/IBotLadder.h"
#include "progression/Approximately.h"
#include "progression/IPlayerProgress.h"
#include "progression/currency/Currency.h"
#include "progression/currency/CurrencyManager.h"

MetaController::MetaController(std::string reference) : _reference(std::move(reference)) {}

MetaController::MetaController(MetaConfig config) : _metaConfig(std::move(config)) {}

void MetaController::Inject(Platform::Container& container) {
    _container = &container;
    _gameplayController = container.Require<IPlayerProgress>(ClassName());
    _currencyManager = container.Require<Tessel::Currency::CurrencyManager>(ClassName());
    _preferences = container.Resolve<Platform::Preferences>();
}

void MetaController::Awake() {
    Platform::Engine& engine = GetEngine();
    if (!_preferences) _preferences = &engine.Service<Platform::Preferences>();
    _random = &engine.Service<Platform::Random>();
    // The constructor that takes a MetaConfig leaves the reference empty, so its config is kept
    // and nothing is loaded.
    if (!_reference.empty()) {
        std::string error;
        if (auto object = engine.Service<Platform::AssetCatalogue>().Load(_reference, error)) {
            std::vector<std::string> problems;
            // This replaces the whole config together with its generator, so SetRandom has to come
            // after it; a generator set earlier would be lost.
            _metaConfig = ParseMetaConfig(*object, _reference, problems);
            for (const auto& problem : problems) Platform::Log::Error(ClassName(), problem);
        } else {
            Platform::Log::Error(ClassName(), error + "; using the built-in balance");
        }
    }
    // Bot spreads come from the game's seeded generator so a seed reproduces a battle.
    _metaConfig.SetRandom(_random->Fork());

    _playerStartPopulation = _preferences->GetInt(START_POPULATION_KEY, 1, UPGRADE_LEVEL_RANGE);
    _playerSpawnLevel = _preferences->GetInt(SPAWN_LEVEL_KEY, 1, UPGRADE_LEVEL_RANGE);
    _playerOfflineLevel = _preferences->GetInt(OFFLINE_LEVEL_KEY, 1, UPGRADE_LEVEL_RANGE);
}

// Looks up the currency once, falling back to the shared manager when injection supplied none. If
// nothing is found, the next enable tries again, and until then Increase refuses to sell.
void MetaController::OnEnable() {
    if (_soft) return;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency("Soft");
}

void MetaController::SetPlayerStartPopulationLevel(int level) { SetLevel(UpgradeType::Start, level); }
void MetaController::SetPlayerSpawnLevel(int level) { SetLevel(UpgradeType::Spawn, level); }
void MetaController::SetPlayerOfflineLevel(int level) { SetLevel(UpgradeType::Offline, level); }

// Raises no event, so the public setters change a level silently; Increase and IncreaseFree do the
// telling. With no store known yet only the field changes, and Awake later overwrites it with the
// saved level.
void MetaController::SetLevel(UpgradeType type, int level) {
    // The store is written before the field so the saved level is never behind.
    switch (type) {
        case UpgradeType::Start:
            if (_preferences) _preferences->SetInt(START_POPULATION_KEY, level);
            _playerStartPopulation = level;
            break;
        case UpgradeType::Spawn:
            if (_preferences) _preferences->SetInt(SPAWN_LEVEL_KEY, level);
            _playerSpawnLevel = level;
            break;
        case UpgradeType::Offline:
            if (_preferences) _preferences->SetInt(OFFLINE_LEVEL_KEY, level);
            _playerOfflineLevel = level;
            break;
    }
}

int MetaController::GetLevel(UpgradeType type) const {
    switch (type) {
        case UpgradeType::Start: return _playerStartPopulation;
        case UpgradeType::Spawn: return _playerSpawnLevel;
        case UpgradeType::Offline: return _playerOfflineLevel;
    }
    return 1;
}

// All three upgrades share one cost curve, so upgrades at the same level cost the same.
float MetaController::GetCost(UpgradeType type) const { return _metaConfig.GetBoosterCost(GetLevel(type)); }

int MetaController::AbsoluteLevelNum() const {
    return _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1;
}

// With a botUpgrade of 0.5, level 7 gives ceil(3.5) = 4 before the spread; if the spread is 0 and
// the ladder leads by 2, the bot plays at 6. The ladder is looked up on each call past level 1
// because it may be bound after Awake.
int MetaController::GetBotLevel(int absoluteLevel) {
    const int level = static_cast<int>(_metaConfig.GetBotUpgradeLevelsCap(absoluteLevel));
    // The difficulty ladder moves the bots' upgrades too, so late levels follow the
    // player's results and not the level number alone; the very first level stays as it is.
    const IBotLadder* ladder = _container && absoluteLevel > 1 ? _container->Resolve<IBotLadder>() : nullptr;
    return level + (ladder ? ladder->BotUpgradeLead() : 0);
}

float MetaController::GetBotStartPopulation(int absoluteLevel) {
    return _metaConfig.GetStartPopulation(GetBotLevel(absoluteLevel));
}

float MetaController::GetBotGenerationRate(int absoluteLevel) {
    return _metaConfig.GetGenerationSpeed(GetBotLevel(absoluteLevel));
}

float MetaController::GetStartPopulation(PlayerType owner) {
    if (owner == PlayerType::First) return GetPlayerStartPopulation(_playerStartPopulation);
    if (owner == PlayerType::Neutral) return _metaConfig.GetNeutralStartPopulation(AbsoluteLevelNum());
    return GetBotStartPopulation(AbsoluteLevelNum());
}

// A bot's rate comes from its own draw, separate from the one behind its start population, so the
// two may reflect different upgrade levels.
float MetaController::GetPopulationRate(PlayerType owner) {
    if (owner == PlayerType::First) return GetPlayerGenerationRate(_playerSpawnLevel);
    if (owner == PlayerType::Neutral) return _metaConfig.GetNeutralRate(AbsoluteLevelNum());
    return GetBotGenerationRate(AbsoluteLevelNum());
}

float MetaController::GetBuildingPopulationLimit(PlayerType owner) {
    if (owner == PlayerType::Neutral) return _metaConfig.GetNeutralCap(AbsoluteLevelNum());
    return _metaConfig.GetCommonCap(AbsoluteLevelNum());
}

float MetaController::GetNextStartPopulation(PlayerType owner) {
    if (owner != PlayerType::First) return GetStartPopulation(owner);
    return _metaConfig.GetStartPopulation(_playerStartPopulation + 1);
}

float MetaController::GetNextPopulationRate(PlayerType owner) {
    if (owner != PlayerType::First) return GetPopulationRate(owner);
    return _metaConfig.GetGenerationSpeed(_playerSpawnLevel + 1);
}

void MetaController::Increase(UpgradeType type) {
    if (!_soft) {
        Platform::Log::Error(ClassName(), "No soft currency to pay for an upgrade");
        return;
    }
    // A level past the maximum would fall outside the stored range and read back as 1 at the next
    // start, so the sale stops here before any money moves.
    if (GetLevel(type) >= MAX_UPGRADE_LEVEL) return;
    // The price is taken before SetLevel because GetCost reads the current level; asked
    // afterwards, it would give the price of the following upgrade.
    const float cost = GetCost(type);
    if (!_soft->IsEnough(cost)) return;
    SetLevel(type, GetLevel(type) + 1);
    _soft->Spend(cost);
    _upgraded.Raise();
    PlayUpgradeSound();
}

// Listeners of Upgraded hear paid and free upgrades alike; for a free one UpgradedForFree comes
// first, and the new level is already in place for both.
void MetaController::IncreaseFree(UpgradeType type) {
    if (GetLevel(type) >= MAX_UPGRADE_LEVEL) return;
    PlayUpgradeSound();
    SetLevel(type, GetLevel(type) + 1);
    _upgradedForFree.Raise();
    _upgraded.Raise();
}

void MetaController::PlayUpgradeSound() {
    Platform::SoundRequest request;
    request.volume = 1.0f;
    request.delay = 0.0f;
    GetEngine().Service<Platform::AudioService>().Get().Play(UPGRADE_SOUND, request);
}

UpgradeType MetaController::GetMostExpensiveUpgrade() {
    std::array<std::pair<UpgradeType, float>, 3> costs = {{{UpgradeType::Start, GetStartPopulationCost()},
                                                            {UpgradeType::Spawn, GetPopulationRateCost()},
                                                            {UpgradeType::Offline, GetOfflineEarningCost()}}};
    std::stable_sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // After the descending sort equal costs sit at the front: 50, 80 and 80 become 80, 80, 50, so
    // ties is 2 and the pick falls on index 0 or 1. Before Awake there is no generator and index 0
    // wins, which among exact equals follows the order Start, Spawn, Offline.
    size_t ties = 1;
    while (ties < costs.size() && Approximately(costs[ties].second, costs[0].second)) ++ties;
    const int pick = _random ? _random->Range(0, static_cast<int>(ties)) : 0;
    return costs[static_cast<size_t>(pick)].first;
}
