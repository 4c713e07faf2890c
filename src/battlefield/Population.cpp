/*
 * Keeps a building's unit count and grows it on a step timer driven by game time. Changes to the
 * count pass through SetCurrentPopulation, which stores the value, writes the label and then
 * raises the event, so listeners find both up to date. Update needs the battle state to report a
 * started game; SetInactive ends growth for good and hides the label.
 */
#include "battlefield/Population.h"

#include <algorithm>
#include <string>

#include "battlefield/BuildingVisualState.h"
#include "battlefield/IBattleState.h"
#include "platform/Container.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

void Population::Inject(Platform::Container& container) {
    if (!_gameplayController) _gameplayController = container.Resolve<IBattleState>();
}

void Population::Awake() { Init(); }

void Population::Init() {
    // The speed is units per second and the step its inverse: 1.5 gives about 0.667 s per unit.
    _rate = 1.0f / _populationSpeed;
    SetCurrentPopulation(_populationLimit);
}

float Population::Now() const { return GetTime().GameTime(); }

void Population::SetCurrentPopulation(int value) {
    _currentPopulation = value;
    WriteLabel();
    _populationUpdated.Raise();
}

void Population::WriteLabel() {
    if (_populationText) _populationText->SetText(std::to_string(_currentPopulation));
}

void Population::SetPopulationLimit(int limit) { _populationLimit = limit; }

void Population::SetPopulationRate(float rate) {
    _populationSpeed = rate;
    _rate = 1.0f / rate;  // a rate of 0 gives an endless step: no growth
}

void Population::SetStartAmount(int startPopulation) { SetCurrentPopulation(startPopulation); }

void Population::Add(int amount) { SetCurrentPopulation(_currentPopulation + amount); }

int Population::Remove(int amount) {
    // Removing 5 from 3 leaves 0 and reports 3.
    const int left = std::max(_currentPopulation - amount, 0);
    const int removed = std::max(_currentPopulation - left, 0);
    SetCurrentPopulation(left);
    return removed;
}

void Population::Block() { _lastBlockTimestamp = Now(); }

void Population::SetInactive() {
    _isInactive = true;
    if (_populationText) _populationText->GetGameObject().SetActive(false);
}

void Population::Update() {
    if (!_gameplayController || !_gameplayController->IsGameStarted() || _isInactive) return;
    const float now = Now();
    // The timer starts on the first running frame, so the first unit comes one full step later.
    if (_lastSpawnTimestamp == -1.0f) _lastSpawnTimestamp = now;
    const float elapsed = now - _lastSpawnTimestamp;
    if (elapsed < _rate) return;
    // A step that falls while the building is full or blocked is still used up below, so the
    // missed unit is not made up afterwards.
    if (_currentPopulation < _populationLimit && now - _lastBlockTimestamp >= BLOCK_POPULATION_SECONDS)
        SetCurrentPopulation(_currentPopulation + 1);
    // The time beyond one step carries over, so a long frame gives one unit now and
    // the next on a following frame.
    _lastSpawnTimestamp = now - (elapsed - _rate);
}
