/*
 * Filters battle stops down to wins; Inject must run before Awake, which subscribes only if it has
 * a controller by then.
 */
#include "flow/RewardBoxFlow.h"

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Log.h"

void RewardBoxFlow::Inject(Platform::Container& container) {
    _gameplayController = container.Require<GameplayController>(ClassName());
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
}

void RewardBoxFlow::Awake() {
    if (_gameplayController)
        _gameStopped.Reset(_gameplayController->GameStopped(), [this](StopType type) {
            if (type == StopType::Win) _stageWon.Raise();
        });
}

// The event is dropped with an error when Inject found no dispatcher.
void RewardBoxFlow::RaiseUIEvent(const std::string& eventString) {
    if (_dispatcher)
        _dispatcher->Raise(eventString);
    else
        Platform::Log::Error(ClassName(), "No dispatcher to raise " + eventString);
}
