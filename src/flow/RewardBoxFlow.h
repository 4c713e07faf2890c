#pragma once
// Tells the reward box of every won battle and carries its requests to the screen
// flow: the battle controller's GameStopped(Win) becomes StageWon, RaiseUIEvent goes
// through the UI event dispatcher.
#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/IRewardBoxFlow.h"

class EventUIDispatcher;
class GameplayController;

class RewardBoxFlow final : public Platform::Component, public IRewardBoxFlow {
public:
    RewardBoxFlow() { SetTicks(false, false); }

    Platform::Event<>& StageWon() override { return _stageWon; }
    void RaiseUIEvent(const std::string& eventString) override;

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDestroy() override { _gameStopped.Release(); }

private:
    GameplayController* _gameplayController = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    Platform::Event<> _stageWon;
    Platform::Subscription _gameStopped;
};
