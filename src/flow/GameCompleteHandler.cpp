#include "flow/GameCompleteHandler.h"

#include "battlefield/ForcesBalance.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"

void GameCompleteHandler::Inject(Platform::Container& container) {
    _forcesBalance = container.Require<ForcesBalance>(ClassName());
    _gameplayController = container.Require<GameplayController>(ClassName());
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
}

void GameCompleteHandler::Win() {
    if (_dispatcher) _dispatcher->Raise("Win");
}

void GameCompleteHandler::Lose() {
    if (_dispatcher) _dispatcher->Raise("Lose");
}

void GameCompleteHandler::Update() {
    if (!_gameplayController || !_forcesBalance) return;
    // Only the first outcome that holds is raised: when the last bot and the
    // player fall in the same frame, ending the battle twice (a win and a loss,
    // with both sets of counters) would corrupt the progress.
    if (!_gameplayController->IsBattleRunning() || _gameplayController->IsTutorial()) return;
    if (KeyPressed(WIN_KEY)) return Win();
    if (KeyPressed(LOSE_KEY)) return Lose();
    if (!_forcesBalance->IsAnyBotAlive()) return Win();
    if (!_forcesBalance->IsAlive(PlayerType::First)) return Lose();
}
