/*
 * Switches two lists of interface objects from one flag, at Start and on each "ToMenu" event.
 * Inject fills in only the services that are still null, so ones given earlier through SetServices
 * are kept.
 */
#include "flow/UIFirstLevelHandler.h"

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/GameObject.h"
#include "progression/IPlayerProgress.h"

void UIFirstLevelHandler::Inject(Platform::Container& container) {
    if (!_gameplayController) _gameplayController = container.Resolve<IPlayerProgress>();
    if (!_dispatcher) _dispatcher = container.Resolve<EventUIDispatcher>();
}

void UIFirstLevelHandler::Start() {
    if (_dispatcher) _dispatcher->AddHandler("ToMenu", *this, [this] { Switch(); });
    Switch();
}

void UIFirstLevelHandler::Switch() {
    // Without a progress service the flag is false, so the objects are set as on later levels.
    const bool isFirstLevel = _gameplayController && _gameplayController->AbsoluteLevelNum() == 1;
    for (Platform::GameObject* object : _objectsToHideOnFirstLevel)
        if (object) object->SetActive(!isFirstLevel);
    for (Platform::GameObject* object : _objectsToShowOnFirstLevel)
        if (object) object->SetActive(isFirstLevel);
}
