#pragma once
// A candidate move of a bot, made of copies of the snapshot's models, and the
// decision it becomes on the live battlefield.
#include <vector>

#include "bots/v3/BuildingModel.h"
#include "bots/v3/DecisionType.h"

class Building;

namespace Tessel::Bot::V3 {

struct Command {
    BuildingModel Subject;  // the target; all zero for Wait
    DecisionType Type = DecisionType::Wait;
    std::vector<BuildingModel> Objects;  // the sources, empty for Wait
};

// What the driver carries out: live buildings, looked up by Id in the bot's list.
struct Decision {
    Building* Subject = nullptr;
    DecisionType Type = DecisionType::Wait;
    std::vector<Building*> Objects;
};

}  // namespace Tessel::Bot::V3
