#pragma once
// What the reward box can give (content/rewards/fillbox.json): bundles, each a
// drop table of weighted rules of which one is drawn, and a fallback rule used
// when the bundles give nothing. A rule picks a random skin among those its
// filter lets through.
//
//   {"bundles": [{"dropTables": [{"weight": 3, "reward": {"type": "Skin",
//        "filter": {"availability": "NotAvailable", "groups": ["color"], "filterByLevel": true}}}]}],
//    "fallback": {"type": "Skin", "filter": {"availability": "NotAvailable"}}}
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "skins/Filter.h"

namespace Platform {
class Random;
}

enum class RuleType { None = 0, Skin = 1 };

struct Rule {
    RuleType Type = RuleType::None;
    Tessel::SkinSystem::Filter Filter;
    bool IsNone() const { return Type == RuleType::None; }
};

struct DropTable {
    float Weight = 1;
    ::Rule Reward;
};

struct Bundle {
    std::vector<DropTable> DropTables;
};

class RewardRule {
public:
    static constexpr const char* REFERENCE = "rewards/fillbox.json";
    // Weights are relative; this bound keeps their sum finite.
    static constexpr float MAX_WEIGHT = 1'000'000.0f;

    RewardRule() = default;
    RewardRule(std::vector<Bundle> bundles, Rule fallback)
        : _bundles(std::move(bundles)), _fallback(std::move(fallback)) {}

    // One place per bundle (empty when the bundle gave nothing); the fallback alone
    // when there are no bundles.
    std::vector<std::optional<Rule>> GenerateReward(Platform::Random& random) const;
    std::vector<std::optional<Rule>> GetFallback() const { return {_fallback}; }
    // A rule drawn by weight; none for an empty table or one without a positive weight.
    static std::optional<Rule> ExtractBundle(const std::vector<DropTable>& dropTables,
                                             Platform::Random& random);

    const std::vector<Bundle>& Bundles() const { return _bundles; }
    const Rule& Fallback() const { return _fallback; }

    // Reads the rule; every problem is added as "<file>: <field>: <problem>" and the
    // broken part is left out (a table whose weights are all zero is kept but gives nothing).
    static RewardRule FromJson(const nlohmann::json& root, const std::string& file,
                               std::vector<std::string>& problems);

private:
    std::vector<Bundle> _bundles;
    Rule _fallback;
};
