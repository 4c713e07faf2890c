#pragma once
// What a bot's score reads of a predicted state: its own forces (units in its
// buildings and on the way) and buildings, and those of every other side but the
// neutral one.
#include "battlefield/PlayerType.h"
#include "bots/v3/BuildingModel.h"
#include "bots/v3/GroupModel.h"

namespace Tessel::Bot::V3 {

struct ScoreTotals {
    // A building of the state, as seen by the bot of side `owner`.
    void Add(const BuildingModel& building, PlayerType owner) {
        if (building.Owner == owner) {
            AddOwn(building);
        } else if (building.Owner != PlayerType::Neutral) {
            OpponentForces += building.CurrentPopulation;
            ++OpponentBuildings;
        }
    }
    // A walking group of the state, as seen by the bot of side `owner`.
    void Add(const GroupModel& group, PlayerType owner) {
        if (group.Owner == owner)
            Forces += group.Amount;
        else if (group.Owner != PlayerType::Neutral)
            OpponentForces += group.Amount;
    }

    float Forces = 0;
    int Buildings = 0;
    float OpponentForces = 0;
    int OpponentBuildings = 0;
    int CappedBuildings = 0;  // the bot's buildings at or above their cap
    float CappedGrowth = 0;   // units a second those buildings would grow, wasted while full

private:
    void AddOwn(const BuildingModel& building) {
        Forces += building.CurrentPopulation;
        ++Buildings;
        if (building.CurrentPopulation < building.SpawnLimit) return;
        ++CappedBuildings;
        CappedGrowth += building.SpawnRate;
    }
};

}  // namespace Tessel::Bot::V3
