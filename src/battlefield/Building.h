#pragma once
// One capturable site of the battlefield and the hub of the parts on its object
// (population, spawner, path holder, skin). Every change of owner goes through
// here: arrivals call TryOccupy, level set-up calls SetStartOwner, and the
// process-wide BuildingOccupied event tells the rest of the game.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/PathNode.h"
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class BattlefieldLabel;
class BattlefieldSprite;
class Fighter;
class IBuildingSkin;
class IPopulationBalance;
class IVibration;
class PathHolder;
class Population;
class Spawner;

class Building : public Platform::Component {
public:
    // How the building would grow under one owner (read by the bots).
    struct StateInfo {
        float SpawnRate = 0;   // units per second
        float SpawnLimit = 0;  // the cap
    };

    explicit Building(PlayerType playerOnStart = PlayerType::Neutral)
        : _playerOnStart(playerOnStart), _currentPlayer(playerOnStart) {}

    // Raised on every change of owner, the start owner of level set-up included.
    static Platform::Event<Building&, PlayerType>& BuildingOccupied();
    // Raised with (source, target) at every SendTo, before it is carried out: the
    // one place every order of every side passes through (replays record here).
    static Platform::Event<Building&, Building&>& SendOrdered();

    void Inject(Platform::Container& container) override;

    // Template settings; set before the object wakes.
    void SetPlayerOnStart(PlayerType owner) { _playerOnStart = _currentPlayer = owner; }
    void SetHighlights(BattlefieldSprite* selectionSprite, BattlefieldSprite* aimSprite);
    void SetAimColors(glm::vec4 enemyColor, glm::vec4 alliedColor);
    void SetDebugText(BattlefieldLabel* label, bool enabled);
    // Services, normally injected.
    void SetServices(IPopulationBalance* balance, IVibration* vibration);
    // The skin manager's change notice; the building recolours on it.
    void SetSkinsChangedSource(Platform::Event<>* skinsChanged);

    PlayerType Owner() const { return _currentPlayer; }
    bool IsFirstPlayer() const { return _currentPlayer == PlayerType::First; }
    bool IsSelected() const { return _isSelected; }
    bool IsInactive() const { return _isInactive; }
    void SetIsInactive(bool inactive) { _isInactive = inactive; }
    float CurrentPopulation() const;
    float LastBlockTimestamp() const;
    // The spawner's fighter template.
    const Fighter* GetFighter() const;
    // How fast the fighters sent from here walk (0 without a spawner).
    float FighterSpeed() const;
    float BurstDelay() const;
    float BurstWidth() const;
    StateInfo CurrentStateInfo() const { return AttackedStateInfo(_currentPlayer); }
    StateInfo AttackedStateInfo(PlayerType player) const;

    Population* GetPopulation() const { return _population; }
    Spawner* GetSpawner() const { return _spawner; }
    PathHolder* GetPathHolder() const { return _pathHolder; }

    void SetStartOwner(PlayerType owner);
    void ChangeOwner(PlayerType owner);
    void UpdateStats();
    void Init();
    // An arriving fighter's effect: reinforce, wear down or capture.
    bool TryOccupy(Fighter& fighter);
    // Orders the whole current population out towards `target`.
    void SendTo(Building& target);
    // Takes up to `allocateAmount` units and, if any, blocks growth; returns the number taken.
    int RemovePopulation(int allocateAmount);
    // The stored path to `target`, or null when none is stored.
    const std::vector<PathNode>* GetPath(const Building& target) const;
    // 0 for this building; else the length through the midpoints of the stored path.
    float GetDistance(const Building& building) const;

    void SelectAsSource();
    void SelectAsTarget();
    void Deselect();
    void SetInactive();
    void UpdateColor(bool withoutEffect, bool isInactive);

    void AppendDebugText(const std::string& text);
    void ClearDebugText();
    void DebugSetOwnerPlayer();

    glm::vec3 StartScale() const { return _startScale; }
    glm::vec4 AimEnemyColor() const { return _aimEnemyColor; }
    glm::vec4 AimAlliedColor() const { return _aimAlliedColor; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowSelection(BattlefieldSprite* sprite, glm::vec4 color, bool fast = false);
    void Hide(BattlefieldSprite* sprite, bool fast = false);
    void ApplySkin(PlayerType owner, bool isInactive);
    void ApplyGrowth(PlayerType owner);
    void OnSkinsChanged() { UpdateColor(true, false); }
    // Balance values made safe to become counts: NaN and negatives become 0 (logged).
    float SafeBalance(float value, const char* what, PlayerType owner) const;
    int StartPopulationOf(PlayerType owner) const;
    int LimitOf(PlayerType owner) const;
    float RateOf(PlayerType owner) const;

    PlayerType _playerOnStart;
    BattlefieldSprite* _selectionSprite = nullptr;
    BattlefieldSprite* _aimSprite = nullptr;
    glm::vec4 _aimEnemyColor{1.0f, 0.3f, 0.3f, 1.0f};
    glm::vec4 _aimAlliedColor{0.3f, 0.8f, 1.0f, 1.0f};
    BattlefieldLabel* _debugText = nullptr;
    bool _isDebugEnabled = false;
    IVibration* _vibrationManager = nullptr;
    Platform::Event<>* _skinsChanged = nullptr;
    IPopulationBalance* _metaController = nullptr;
    PlayerType _currentPlayer = PlayerType::Neutral;
    Spawner* _spawner = nullptr;
    Population* _population = nullptr;
    PathHolder* _pathHolder = nullptr;
    IBuildingSkin* _skinSetter = nullptr;
    bool _isSelected = false;
    glm::vec3 _startScale{1.0f};
    bool _isInactive = false;
    Platform::Subscription _skinsSubscription;
};
