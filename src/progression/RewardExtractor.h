#pragma once
// Turns a reward rule into concrete rewards: each drawn rule of type Skin gives a
// skin picked at random among those its filter lets through; when the rule's
// bundles give nothing, its fallback is tried. Draws come from the game's seeded
// generator.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "progression/Reward.h"
#include "progression/RewardRule.h"

namespace Platform {
class Random;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}

class RewardExtractor : public Platform::Component {
public:
    using Rewards = std::vector<std::unique_ptr<Reward>>;

    RewardExtractor() { SetTicks(false, false); }

    Rewards GenerateReward(const RewardRule& rewardRule);
    Rewards Extract(const std::vector<std::optional<Rule>>& rules);

    void Inject(Platform::Container& container) override;

private:
    Platform::Random& Random();

    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    Platform::Random* _random = nullptr;
};
