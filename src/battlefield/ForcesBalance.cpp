/*
 * Keeps a running count of each side's fighters from their created and died events, and adds the
 * units in buildings to it to get the side's full strength. While a game or tutorial runs,
 * LateUpdate repeats this sum, and the queries about living sides answer from its latest result.
 * Each recount then compares every side with what was last announced, so listeners hear only of
 * changes.
 */
#include "battlefield/ForcesBalance.h"

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/IBattleState.h"
#include "platform/Container.h"

ForcesBalance::ForcesBalance() : _players(ALL_PLAYER_TYPES.begin(), ALL_PLAYER_TYPES.end()) {}

void ForcesBalance::Inject(Platform::Container& container) {
    if (!_gameplayController) _gameplayController = container.Resolve<IBattleState>();
}

void ForcesBalance::Start() {
    _fighterCreated.Reset(Fighter::FighterCreated(), [this](Fighter& f) { _freeCounts[ToIndex(f.Owner())] += 1; });
    // The owner is read again at death, so a fighter must keep its side between the two events for
    // the counts to balance.
    _fighterDied.Reset(Fighter::FighterDied(), [this](Fighter& f) { _freeCounts[ToIndex(f.Owner())] -= 1; });
}

void ForcesBalance::OnDestroy() {
    _fighterCreated.Release();
    _fighterDied.Release();
}

void ForcesBalance::SetPlayersCount(int count) {
    if (count != _playersCount) _playerCountChanged.Raise(count);
    _playersCount = count;
}

bool ForcesBalance::IsAlive(PlayerType side) const {
    // A building keeps its side alive even with no units in it.
    return _fullAmount[ToIndex(side)] > 0.0f || _isAnyBuilding[ToIndex(side)];
}

bool ForcesBalance::IsAnyBotAlive() const {
    for (PlayerType side : _players)
        if (IsBot(side) && IsAlive(side)) return true;
    return false;
}

int ForcesBalance::Zones() const {
    int zones = 0;
    for (const auto& building : _buildings)
        if (building && building->Owner() == PlayerType::First) ++zones;
    return zones;
}

void ForcesBalance::Reset() {
    _freeCounts.fill(0.0f);
    _fullAmount.fill(0.0f);
    _isAnyBuilding.fill(true);
    // With these flags cleared, the next recount announces every living side anew, while a side
    // absent from the level raises nothing.
    _playerAppearedSet.fill(false);
}

void ForcesBalance::OnLevelChanged(const std::vector<Building*>& stageBuildings) {
    Reset();
    _buildings.assign(stageBuildings.begin(), stageBuildings.end());
    Recount();
}

void ForcesBalance::LateUpdate() {
    if (!_gameplayController) return;
    if (_gameplayController->IsGameStarted() || _gameplayController->IsTutorial()) Recount();
}

void ForcesBalance::Recount() {
    for (PlayerType side : _players) {
        // Totals are rebuilt from the fighters up: 12 fighters and buildings holding 20 and 5 give
        // 37.
        _fullAmount[ToIndex(side)] = _freeCounts[ToIndex(side)];
        _isAnyBuilding[ToIndex(side)] = false;
    }
    for (const auto& reference : _buildings) {
        const Building* building = reference.Get();
        if (!building) continue;
        _fullAmount[ToIndex(building->Owner())] += building->CurrentPopulation();
        _isAnyBuilding[ToIndex(building->Owner())] = true;
    }
    int alive = 0;
    for (PlayerType side : _players)
        if (side != PlayerType::Neutral) alive += Announce(side);
    // Neutral is announced after the others but still counts: two sides and Neutral alive give 3.
    alive += Announce(PlayerType::Neutral);
    SetPlayersCount(alive);
}

int ForcesBalance::Announce(PlayerType side) {
    const bool alive = IsAlive(side);
    bool& announced = _playerAppearedSet[ToIndex(side)];
    if (alive && !announced) {
        announced = true;
        _playerAppeared.Raise(side);
    } else if (!alive && announced) {
        announced = false;
        _playerDisappeared.Raise(side);
    }
    return alive ? 1 : 0;
}
