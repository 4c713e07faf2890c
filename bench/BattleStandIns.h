#pragma once
// What a benchmark battle binds in place of the game's services: a battle that has
// started, and one fixed balance for every side (its numbers given by the bench).
#include "battlefield/IBattleState.h"
#include "battlefield/IPopulationBalance.h"

namespace BenchStandIns {

struct FixedBalance : IPopulationBalance {
    FixedBalance(float start = 10.0f, float rate = 1.0f, float limit = 60.0f)
        : _start(start), _rate(rate), _limit(limit) {}
    float GetStartPopulation(PlayerType) override { return _start; }
    float GetPopulationRate(PlayerType) override { return _rate; }
    float GetBuildingPopulationLimit(PlayerType) override { return _limit; }

private:
    float _start, _rate, _limit;
};

struct RunningBattle : IBattleState {
    bool IsGameStarted() const override { return true; }
    bool IsTutorial() const override { return false; }
};

}  // namespace BenchStandIns
