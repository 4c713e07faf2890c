/*
 * Builds a bot's candidate moves by pairing targets with sets of its own buildings. Attack and
 * defence each copy the owner's buildings into a list, enumerate index combinations over it, and
 * turn every index set into copied source models. The preset bounds the set size and can hold back
 * attacks while the First player has few buildings. Waiting is appended unconditionally, so the
 * result is never empty.
 */
#include "bots/v3/CommandsGenerator.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <iterator>

#include "bots/v3/BotPresetV3.h"
#include "extensions/MathExtensions.h"

namespace Tessel::Bot::V3 {

namespace {

using Tessel::Extensions::MathExtensions;

// Keeps the order of `indices`, which must all be valid positions in `from`, as the access is
// unchecked.
std::vector<BuildingModel> Pick(const std::vector<BuildingModel>& from, const std::vector<int>& indices) {
    std::vector<BuildingModel> picked;
    picked.reserve(indices.size());
    for (int index : indices) picked.push_back(from[static_cast<std::size_t>(index)]);
    return picked;
}

// Turns a view into a list, since combinations address buildings by position and the list is
// walked many times.
std::vector<BuildingModel> Collect(auto&& view) {
    std::vector<BuildingModel> out;
    for (const BuildingModel& building : view) out.push_back(building);
    return out;
}

bool IsCapped(const BuildingModel& building) { return building.CurrentPopulation >= building.SpawnLimit; }

// Up to `limit` of `capped`, nearest to `target` first (ties in list order).
std::vector<BuildingModel> NearestTo(const BuildingModel& target, std::vector<BuildingModel> capped, int limit) {
    auto distance = [&](const BuildingModel& b) { return glm::distance(b.Position, target.Position); };
    std::stable_sort(capped.begin(), capped.end(),
                     [&](const BuildingModel& a, const BuildingModel& b) { return distance(a) < distance(b); });
    // A limit at or above the list's size leaves every building in.
    if (static_cast<int>(capped.size()) > limit) capped.resize(static_cast<std::size_t>(limit));
    return capped;
}

}  // namespace

std::vector<Command> CommandsGenerator::GeneratePossibleCommands(const State& state, PlayerType owner,
                                                                 std::span<Building* const> /*buildings*/,
                                                                 const BotPresetV3& preset) {
    std::vector<Command> commands = GenerateAttackCommands(state, owner, preset);
    std::vector<Command> defence = GenerateDefenceCommands(state, owner, preset);
    commands.insert(commands.end(), std::make_move_iterator(defence.begin()), std::make_move_iterator(defence.end()));
    std::vector<Command> wait = GenerateWaitCommands();
    commands.insert(commands.end(), std::make_move_iterator(wait.begin()), std::make_move_iterator(wait.end()));
    return commands;
}

std::vector<Command> CommandsGenerator::GenerateAttackCommands(const State& state, PlayerType owner,
                                                               const BotPresetV3& preset) {
    std::vector<Command> commands;
    // Counts the First player's buildings, whoever `owner` is. With a limit of 3, two buildings
    // stop all attacks, three allow neutral targets only, and four allow every target not owned by
    // the bot; -1 turns the rule off.
    const int playerBuildings = state.CountBuildings(PlayerType::First);
    const int limit = preset.AlivePlayerBuildingsLimit();
    if (limit != -1 && playerBuildings < limit) return commands;

    const std::vector<BuildingModel> mine = Collect(state.GetMyBuildings(owner));
    const int count = static_cast<int>(mine.size());
    // A set can't hold more sources than the bot owns; with no buildings there is nothing to send.
    const int maxSize = std::min(count, preset.MaxBuildingsMove());
    if (maxSize <= 0) return commands;

    // At exactly the limit the bot only expands into neutral ground.
    std::vector<BuildingModel> targets;
    if (playerBuildings == limit) {
        for (const BuildingModel& building : state.Buildings())
            if (building.Owner == PlayerType::Neutral) targets.push_back(building);
    } else {
        targets = Collect(state.GetNotMy(owner));
    }

    // The list grows quickly with the set size: 4 own buildings and a maximum of 2 give 4 + 6 = 10
    // sets, so 30 commands for 3 targets.
    for (int size = 1; size <= maxSize; ++size)
        for (const BuildingModel& target : targets)
            for (const std::vector<int>& combination : MathExtensions::Combinations(size, count))
                commands.push_back({target, DecisionType::Move, Pick(mine, combination)});

    // Full buildings only waste their growth, and when every set one move may use
    // is weaker than a target (a strong building that never attacks), waiting
    // would last for ever: the full ones may go together.
    std::vector<BuildingModel> capped;
    std::copy_if(mine.begin(), mine.end(), std::back_inserter(capped), IsCapped);
    const int endgameSize = std::min(static_cast<int>(capped.size()), preset.EndgameMoveSources());
    // Sets up to maxSize are already listed above, so only a larger one adds anything. With 5 full
    // buildings, 4 endgame sources and maxSize 2, each target gets one extra command from its
    // nearest four; with 2 full buildings none is added.
    if (endgameSize > maxSize)
        for (const BuildingModel& target : targets)
            commands.push_back({target, DecisionType::Move, NearestTo(target, capped, endgameSize)});
    return commands;
}

std::vector<Command> CommandsGenerator::GenerateDefenceCommands(const State& state, PlayerType owner,
                                                                const BotPresetV3& preset) {
    std::vector<Command> commands;
    const std::vector<BuildingModel> mine = Collect(state.GetMyBuildings(owner));
    const int count = static_cast<int>(mine.size());
    const int maxSize = std::min(count, preset.MaxBuildingsMove());
    if (maxSize <= 0) return commands;

    // The limit on the First player's buildings plays no part here, so defence stays available
    // when attacks are held back.
    for (int size = 1; size <= maxSize; ++size)
        for (const BuildingModel& target : mine)
            for (const std::vector<int>& combination : MathExtensions::Combinations(size, count)) {
                // A building can't reinforce itself. With 3 own buildings and a maximum of 2, each
                // target keeps 2 single sources and 1 pair, 9 commands in all; a lone building
                // yields none.
                const bool containsTarget = std::any_of(combination.begin(), combination.end(), [&](int index) {
                    return mine[static_cast<std::size_t>(index)].Id == target.Id;
                });
                if (containsTarget) continue;
                commands.push_back({target, DecisionType::Move, Pick(mine, combination)});
            }
    return commands;
}

std::vector<Command> CommandsGenerator::GenerateWaitCommands() { return {Command{BuildingModel{}, DecisionType::Wait, {}}}; }

}  // namespace Tessel::Bot::V3
