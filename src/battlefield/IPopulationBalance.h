#pragma once
// The per-side balance numbers a building grows by. The meta controller answers
// them from the upgrade levels and curves; tests answer them with fixed values.
#include "battlefield/PlayerType.h"

class IPopulationBalance {
public:
    virtual ~IPopulationBalance() = default;
    // Units a building of `owner` starts with.
    virtual float GetStartPopulation(PlayerType owner) = 0;
    // Growth in units per second.
    virtual float GetPopulationRate(PlayerType owner) = 0;
    // The cap growth stops at.
    virtual float GetBuildingPopulationLimit(PlayerType owner) = 0;
};
