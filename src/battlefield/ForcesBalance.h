#pragma once
// Each side's strength every frame of a battle: units in its buildings plus its
// fighters on the move. Tells listeners when a side comes into play or is
// eliminated and counts the sides left; the end of the battle is decided from it.
#include <array>
#include <vector>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Building;
class Fighter;
class IBattleState;

class ForcesBalance : public Platform::Component {
public:
    ForcesBalance();

    void Inject(Platform::Container& container) override;
    void SetBattleState(IBattleState* state) { _gameplayController = state; }

    Platform::Event<int>& PlayerCountChanged() { return _playerCountChanged; }
    Platform::Event<PlayerType>& PlayerAppeared() { return _playerAppeared; }
    Platform::Event<PlayerType>& PlayerDisappeared() { return _playerDisappeared; }

    // Sides alive, Neutral included. Setting a different value raises PlayerCountChanged first.
    int PlayersCount() const { return _playersCount; }
    void SetPlayersCount(int count);
    float GetPlayerFullAmount(PlayerType side) const { return _fullAmount[ToIndex(side)]; }
    bool IsAlive(PlayerType side) const;
    bool IsFirstAlive() const { return IsAlive(PlayerType::First); }
    bool IsAnyBotAlive() const;
    // Stage buildings the player owns.
    int Zones() const;
    int FirstPlayerUnits() const { return static_cast<int>(GetPlayerFullAmount(PlayerType::First)); }

    // A new level became current: forget all totals and count its current stage.
    void OnLevelChanged(const std::vector<Building*>& stageBuildings);
    void Recount();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    using SideValues = std::array<float, PLAYER_TYPE_COUNT>;
    using SideFlags = std::array<bool, PLAYER_TYPE_COUNT>;

    void Reset();
    int Announce(PlayerType side);

    IBattleState* _gameplayController = nullptr;
    std::vector<PlayerType> _players;
    // Watched references: a destroyed level leaves no dangling building behind.
    std::vector<Platform::Ref<Building>> _buildings;
    int _playersCount = 0;
    SideValues _freeCounts{};
    SideValues _fullAmount{};
    SideFlags _isAnyBuilding{};
    SideFlags _playerAppearedSet{};
    Platform::Event<int> _playerCountChanged;
    Platform::Event<PlayerType> _playerAppeared;
    Platform::Event<PlayerType> _playerDisappeared;
    Platform::Subscription _fighterCreated;
    Platform::Subscription _fighterDied;
};
