/*
 * Joins a stored text and the gameplay controller's level number into a caption, rebuilt on
 * waking, on the menu event and on SetText.
 */
#include "ui/UILevelNumSetter.h"

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "ui/toolkit/UIText.h"

void UILevelNumSetter::Inject(Platform::Container& container) {
    _gameplayController = container.Require<GameplayController>(ClassName());
    _dispatcher = container.Resolve<EventUIDispatcher>();
}

void UILevelNumSetter::Awake() {
    if (_dispatcher) _dispatcher->AddHandler("ToMenu", *this, [this] { Refresh(); });
    Refresh();
}

void UILevelNumSetter::SetText(std::string text) {
    // Before injection Refresh does nothing, but the text is kept and Awake shows it.
    _string = std::move(text);
    Refresh();
}

void UILevelNumSetter::Refresh() {
    if (_text && _gameplayController)
        _text->SetText(_string + " " + std::to_string(_gameplayController->AbsoluteLevelNum()));
}
