/*
 * Makes concrete skin rewards from the rules a RewardRule draws. GenerateReward passes the drawn
 * rules to Extract and passes the fallback through it when nothing came out. Both the rule draw
 * and the skin pick use one generator, so their order matters for a repeatable seed.
 */
#include "progression/RewardExtractor.h"

#include "extensions/RandomExtensions.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "skins/SkinSystem.h"

void RewardExtractor::Inject(Platform::Container& container) {
    _skinSystem = container.Require<Tessel::SkinSystem::SkinSystem>(ClassName());
}

Platform::Random& RewardExtractor::Random() {
    if (!_random) _random = &GetEngine().Service<Platform::Random>();
    return *_random;
}

RewardExtractor::Rewards RewardExtractor::Extract(const std::vector<std::optional<Rule>>& rules) {
    Rewards rewards;
    if (!_skinSystem) return rewards;
    for (const std::optional<Rule>& rule : rules) {
        // An empty optional stands for a bundle that drew nothing.
        if (!rule || rule->Type != RuleType::Skin) continue;
        const std::vector<Tessel::SkinSystem::Skin*> skins = _skinSystem->GetSkins(rule->Filter);
        // RandomElement needs at least one skin to choose from.
        if (skins.empty()) continue;
        rewards.push_back(std::make_unique<SkinReward>(
            *Tessel::Extensions::RandomExtensions::RandomElement(Random(), skins)));
    }
    return rewards;
}

RewardExtractor::Rewards RewardExtractor::GenerateReward(const RewardRule& rewardRule) {
    Rewards rewards = Extract(rewardRule.GenerateReward(Random()));
    if (rewards.empty()) rewards = Extract(rewardRule.GetFallback());
    return rewards;
}
