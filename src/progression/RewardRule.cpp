/*
 * Reads a reward rule from JSON and later draws from it. FromJson descends through ReadDropTables,
 * ReadRule and ReadFilter, which report each problem under its path and carry on with a default or
 * without the bad entry, so one mistake does not discard the rest. When a reward is due,
 * GenerateReward asks ExtractBundle for one weighted draw per bundle and returns the chosen rules,
 * not finished rewards.
 */
#include "progression/RewardRule.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "extensions/RandomExtensions.h"
#include "platform/ContentReader.h"
#include "platform/Random.h"

namespace {

using Json = nlohmann::json;
using Tessel::SkinSystem::Availability;
using Tessel::SkinSystem::Filter;

// Fields that are absent or unusable fall back to the widest choice for availability and to false
// for the level filter, so a partly wrong filter still works.
Filter ReadFilter(Platform::ContentReader& reader, const Json& object, const std::string& path) {
    Filter filter;
    filter.Availability =
        reader
            .Choice<Availability>(object, "availability", path + ".availability",
                                  {{"NoMatter", Availability::NoMatter},
                                   {"Available", Availability::Available},
                                   {"NotAvailable", Availability::NotAvailable}},
                                  "expected \"NoMatter\", \"Available\" or \"NotAvailable\"")
            .value_or(Availability::NoMatter);
    if (const Json* groups = Platform::ContentReader::Find(object, "groups")) {
        if (!groups->is_array()) reader.Problem(path + ".groups", "expected an array of texts");
        // The array test is repeated in the loop condition because indexing a non-array JSON value
        // by number throws. For ["a", 3, "b"] the groups become a and b, and the problem names
        // groups[1].
        for (std::size_t i = 0; groups->is_array() && i < groups->size(); ++i) {
            if ((*groups)[i].is_string())
                filter.Groups.push_back((*groups)[i].get<std::string>());
            else
                reader.Problem(fmt::format("{}.groups[{}]", path, i), "expected a text; skipped");
        }
    }
    filter.FilterByLevel =
        reader.Bool(object, "filterByLevel", path + ".filterByLevel", "expected true or false")
            .value_or(false);
    return filter;
}

// A rule without a usable type gives nothing.
Rule ReadRule(Platform::ContentReader& reader, const Json& object, const std::string& path) {
    Rule rule;
    if (!object.is_object()) {
        reader.Problem(path, "expected a rule object; it gives nothing");
        return rule;
    }
    rule.Type = reader
                    .Choice<RuleType>(object, "type", path + ".type",
                                      {{"None", RuleType::None}, {"Skin", RuleType::Skin}},
                                      "expected \"None\" or \"Skin\"; the rule gives nothing")
                    .value_or(RuleType::None);
    // A missing or malformed filter leaves the default one in place, and the rule itself stays
    // usable.
    if (const Json* filter = Platform::ContentReader::Find(object, "filter")) {
        if (filter->is_object())
            rule.Filter = ReadFilter(reader, *filter, path + ".filter");
        else
            reader.Problem(path + ".filter", "expected an object; every skin is eligible");
    }
    return rule;
}

std::vector<DropTable> ReadDropTables(Platform::ContentReader& reader, const Json& bundle,
                                      const std::string& path) {
    std::vector<DropTable> tables;
    const Json* entries = Platform::ContentReader::Find(bundle, "dropTables");
    if (!entries) return tables;
    if (!entries->is_array()) {
        reader.Problem(path + ".dropTables", "expected an array; the bundle gives nothing");
        return tables;
    }
    float sum = 0;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string entryPath = fmt::format("{}.dropTables[{}]", path, i);
        const Json& entry = (*entries)[i];
        DropTable table;
        const std::optional<float> weight = reader.Float(entry, "weight", entryPath + ".weight",
                                                         "expected a number from 0 to 1000000; entry skipped",
                                                         {0.0f, RewardRule::MAX_WEIGHT});
        // An absent weight and a bad one both come back empty, and this second lookup tells them
        // apart: without the key the entry gets weight 1, while a key with an unusable value drops
        // the entry.
        if (!weight && Platform::ContentReader::Find(entry, "weight")) continue;
        table.Weight = weight.value_or(1.0f);
        const Json* reward = Platform::ContentReader::Find(entry, "reward");
        if (!reward) {
            reader.Problem(entryPath + ".reward", "missing; entry skipped");
            continue;
        }
        table.Reward = ReadRule(reader, *reward, entryPath + ".reward");
        // Added only once the entry is sure to be kept, so the check after the loop sees the
        // weights that can really be drawn.
        sum += table.Weight;
        tables.push_back(std::move(table));
    }
    // Weights below 0 were rejected above, so a sum of 0 means that every kept weight is 0. An
    // empty table list is left out because it has no weights to report.
    if (!tables.empty() && sum <= 0)
        reader.Problem(path + ".dropTables", "every weight is 0; the bundle gives nothing");
    return tables;
}

}  // namespace

// The weights are copied in table order, so the drawn index leads straight back to its table.
std::optional<Rule> RewardRule::ExtractBundle(const std::vector<DropTable>& dropTables,
                                              Platform::Random& random) {
    std::vector<float> weights;
    weights.reserve(dropTables.size());
    bool anyPositive = false;
    for (const DropTable& table : dropTables) {
        weights.push_back(table.Weight);
        anyPositive = anyPositive || table.Weight > 0;
    }
    // An empty bundle, or one with weights 0 and 0, yields no rule and leaves the generator
    // untouched, so IndexByWeight always has a positive weight to land on.
    if (!anyPositive) return std::nullopt;
    const int index = Tessel::Extensions::RandomExtensions::IndexByWeight(random, weights);
    return dropTables[static_cast<std::size_t>(index)].Reward;
}

// The result has one entry per bundle in bundle order, with an empty optional where a bundle gave
// nothing. The draws follow that order too, so moving bundles around changes what a seed produces.
// Without bundles the fallback is returned and no draw is made.
std::vector<std::optional<Rule>> RewardRule::GenerateReward(Platform::Random& random) const {
    if (_bundles.empty()) return GetFallback();
    std::vector<std::optional<Rule>> rules;
    rules.reserve(_bundles.size());
    for (const Bundle& bundle : _bundles) rules.push_back(ExtractBundle(bundle.DropTables, random));
    return rules;
}

RewardRule RewardRule::FromJson(const Json& root, const std::string& file,
                                std::vector<std::string>& problems) {
    Platform::ContentReader reader(file, problems);
    if (!root.is_object()) {
        reader.Problem("(root)", "expected an object with \"bundles\" and \"fallback\"");
        return {};
    }
    std::vector<Bundle> bundles;
    if (const Json* list = Platform::ContentReader::Find(root, "bundles")) {
        if (!list->is_array()) reader.Problem("bundles", "expected an array");
        for (std::size_t i = 0; list->is_array() && i < list->size(); ++i) {
            const std::string path = fmt::format("bundles[{}]", i);
            // Skipping closes the gap: if bundles[0] is malformed, bundles[1] is stored first,
            // though its problems keep the index from the file. An object without usable drop
            // tables is still stored and simply draws nothing.
            if (!(*list)[i].is_object()) {
                reader.Problem(path, "expected an object; bundle skipped");
                continue;
            }
            bundles.push_back({ReadDropTables(reader, (*list)[i], path)});
        }
    }
    // Stays a default rule when the content names no fallback.
    Rule fallback;
    if (const Json* rule = Platform::ContentReader::Find(root, "fallback"))
        fallback = ReadRule(reader, *rule, "fallback");
    return RewardRule(std::move(bundles), std::move(fallback));
}
