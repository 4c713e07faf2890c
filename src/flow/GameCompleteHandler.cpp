#include "flow/GameCompleteHandler.h"

#include "battlefield/ForcesBalance.h"
#include "debug_overlay/DebugToolAttribute.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/Reflection.h"

void GameCompleteHandler::Inject(Platform::Container& container) {
    _forcesBalance = container.Require<ForcesBalance>(ClassName());
    _gameplayController = container.Require<GameplayController>(ClassName());
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
}

void GameCompleteHandler::Awake() {
#ifndef NDEBUG
    // Debug builds read the keyboard's W and L unless a test or tool set a query of its own.
    if (!_keyPressed) {
        const Platform::Keyboard& keyboard = GetEngine().Service<Platform::Keyboard>();
        _keyPressed = [&keyboard](char key) {
            return keyboard.WasPressed(
                static_cast<SDL_Keycode>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key));
        };
    }
#endif
}

void GameCompleteHandler::RegisterMembers(Platform::MemberRegistry& members) {
    using Tessel::DebugTool::DTButton;
    members.Method("Win", *this, &GameCompleteHandler::Win).With(DTButton("Win"));
    members.Method("Lose", *this, &GameCompleteHandler::Lose).With(DTButton("Lose", false));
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
