#pragma once
// The unit count of one building. It grows by one unit per step of game time
// while the battle runs and the count is below the cap, pauses for a moment after
// every arrival and every wave sent, and writes the count on its label.
#include "platform/Component.h"
#include "platform/Event.h"

class BattlefieldLabel;
class IBattleState;

class Population : public Platform::Component {
public:
    // Growth pauses this long after a block (an arrival or a wave sent).
    static constexpr float BLOCK_POPULATION_SECONDS = 0.5f;
    // Units a building is given when it is captured.
    static constexpr int SPAWN_AMOUNT_ON_OCCUPATION = 0;

    explicit Population(BattlefieldLabel* populationText = nullptr) : _populationText(populationText) {}

    void Inject(Platform::Container& container) override;

    // Raised after every assignment of the count.
    Platform::Event<>& PopulationUpdated() { return _populationUpdated; }

    int CurrentPopulation() const { return _currentPopulation; }
    void SetCurrentPopulation(int value);
    int CurrentCap() const { return _populationLimit; }
    bool IsFull() const { return _currentPopulation >= _populationLimit; }
    float LastBlockTimestamp() const { return _lastBlockTimestamp; }
    float PopulationSpeed() const { return _populationSpeed; }
    bool IsInactive() const { return _isInactive; }

    void SetPopulationLimit(int limit);
    // Units per second; the running step timer is kept.
    void SetPopulationRate(float rate);
    void SetStartAmount(int startPopulation);
    // No cap applies.
    void Add(int amount);
    // Never goes below 0; returns the number actually removed.
    int Remove(int amount);
    // Pauses growth for BLOCK_POPULATION_SECONDS from now.
    void Block();
    void SetInactive();
    // The same as creation: the rate from the speed, the count at the cap.
    void Init();

    void SetPopulationText(BattlefieldLabel* label) { _populationText = label; }
    BattlefieldLabel* PopulationText() const { return _populationText; }
    void SetBattleState(IBattleState* state) { _gameplayController = state; }

protected:
    void Awake() override;
    void Update() override;

private:
    float Now() const;
    void WriteLabel();

    BattlefieldLabel* _populationText;
    IBattleState* _gameplayController = nullptr;
    int _currentPopulation = 0;
    int _populationLimit = 60;
    float _populationSpeed = 1.5f;
    float _rate = 1.0f / 1.5f;  // seconds per unit
    float _lastSpawnTimestamp = -1.0f;  // -1: growth has not started
    float _lastBlockTimestamp = 0.0f;
    bool _isInactive = false;
    Platform::Event<> _populationUpdated;
};
