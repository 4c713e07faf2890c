#pragma once
// The balance asset: every progress-dependent battle number as a curve over a
// level. Integral curves accumulate a per-level gain; stairs curves hold a value
// from the level where a step begins up to the next step.
#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Random.h"

class MetaConfig {
public:
    struct GainBalance {
        int Level = 1;    // level at which this step begins
        float Value = 0;  // per-level gain (integral) or the value itself (stairs)
    };
    struct Balance {
        float Start = 0;  // value before the first step
        std::vector<MetaConfig::GainBalance> GainBalance;  // ascending Level
    };

    // Built-in curves, used for any curve the content leaves out or gets wrong.
    MetaConfig();

    static float GetBalanceValueByLevelIntegral(int level, const Balance& balance);
    static float GetBalanceValueByLevelStairs(int level, const Balance& balance);

    float GetLevelFinishReward(int level) const { return GetBalanceValueByLevelIntegral(level, _levelFinishReward); }
    float GetStartPopulation(int level) const { return GetBalanceValueByLevelIntegral(level, _startPopulation); }
    float GetGenerationSpeed(int level) const { return GetBalanceValueByLevelIntegral(level, _generationSpeed); }
    float GetOfflineEarning(int level) const { return GetBalanceValueByLevelIntegral(level, _offlineEarning); }
    float GetBoosterCost(int level) const { return GetBalanceValueByLevelIntegral(level, _boostersCost); }
    float GetNeutralRate(int level) const { return GetBalanceValueByLevelStairs(level, _neutralRate); }
    float GetNeutralStartPopulation(int level) const { return GetBalanceValueByLevelStairs(level, _neutralStart); }
    float GetNeutralCap(int level) const { return GetBalanceValueByLevelStairs(level, _neutralCap); }
    float GetCommonCap(int level) const { return GetBalanceValueByLevelStairs(level, _commonCap); }

    // The upgrade level a bot plays with at absolute level `level`: 1 at the first
    // level, else ceil(botUpgrade * level) plus a spread drawn on every call.
    float GetBotUpgradeLevelsCap(int level);

    // Bot spreads draw from this generator; the owner seeds it from the game's
    // generator so a seed reproduces a battle.
    void SetRandom(Platform::Random random) { _random = random; }
    Platform::Random& GetRandom() { return _random; }

    // The authored curves; scene builders and tests set them directly.
    Balance _levelFinishReward;
    Balance _startPopulation;
    Balance _generationSpeed;
    Balance _offlineEarning;
    Balance _boostersCost;
    Balance _neutralRate;
    Balance _neutralStart;
    Balance _neutralCap;
    Balance _commonCap;
    float _botUpgrade = 0.5f;
    int _botRandomOffset = 1;

private:
    Platform::Random _random;
};

// Reads content/balance/meta.json. Each problem is "<file>: <field>: <problem>";
// a curve with a problem keeps its built-in form, a bad number its default.
MetaConfig ParseMetaConfig(const nlohmann::json& root, const std::string& file, std::vector<std::string>& problems);

inline constexpr const char* META_CONFIG_REFERENCE = "balance/meta.json";
