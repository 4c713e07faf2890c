#pragma once
// What a benchmark battle binds in place of the game's services: a battle that has
// started, and one fixed balance for every side.
#include "battlefield/IBattleState.h"
#include "battlefield/IPopulationBalance.h"

namespace BenchStandIns {

struct FixedBalance : IPopulationBalance {
    float GetStartPopulation(PlayerType) override { return 10.0f; }
    float GetPopulationRate(PlayerType) override { return 1.0f; }
    float GetBuildingPopulationLimit(PlayerType) override { return 60.0f; }
};

struct RunningBattle : IBattleState {
    bool IsGameStarted() const override { return true; }
    bool IsTutorial() const override { return false; }
};

}  // namespace BenchStandIns
