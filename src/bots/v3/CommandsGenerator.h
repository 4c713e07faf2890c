#pragma once
// Lists every move a bot could make from a state, in a fixed order (attacks, then
// defences, then waiting), because equal scores are resolved in list order.
#include <span>
#include <vector>

#include "battlefield/PlayerType.h"
#include "bots/v3/Command.h"
#include "bots/v3/State.h"

class Building;

namespace Tessel::Bot::V3 {

class BotPresetV3;

class CommandsGenerator {
public:
    CommandsGenerator() = delete;

    // The live building list is not read; it is part of the signature for callers.
    static std::vector<Command> GeneratePossibleCommands(const State& state, PlayerType owner,
                                                         std::span<Building* const> buildings,
                                                         const BotPresetV3& preset);
    // For each source-set size, each foreign target, each set of own buildings.
    static std::vector<Command> GenerateAttackCommands(const State& state, PlayerType owner,
                                                       const BotPresetV3& preset);
    // For each source-set size, each own target, each set of the other own buildings.
    static std::vector<Command> GenerateDefenceCommands(const State& state, PlayerType owner,
                                                        const BotPresetV3& preset);
    static std::vector<Command> GenerateWaitCommands();
};

}  // namespace Tessel::Bot::V3
