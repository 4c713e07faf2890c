#pragma once
// What a bot's score reads of a predicted state: its own forces (units in its
// buildings and on the way) and buildings, and those of every other side but the
// neutral one.
#include "bots/v3/BuildingModel.h"

namespace Tessel::Bot::V3 {

struct ScoreTotals {
    // One of the bot's own buildings.
    void AddOwn(const BuildingModel& building) {
        Forces += building.CurrentPopulation;
        ++Buildings;
        if (building.CurrentPopulation < building.SpawnLimit) return;
        ++CappedBuildings;
        CappedGrowth += building.SpawnRate;
    }

    float Forces = 0;
    int Buildings = 0;
    float OpponentForces = 0;
    int OpponentBuildings = 0;
    int CappedBuildings = 0;  // the bot's buildings at or above their cap
    float CappedGrowth = 0;   // units a second those buildings would grow, wasted while full
};

}  // namespace Tessel::Bot::V3
