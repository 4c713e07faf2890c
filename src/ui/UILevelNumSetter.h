#pragma once
// A caption of a text and the absolute level number ("LEVEL 12"), set when it
// first shows and again whenever the game returns to the menu.
#include <string>

#include "platform/Component.h"

class EventUIDispatcher;
class GameplayController;
class UIText;

class UILevelNumSetter : public Platform::Component {
public:
    UILevelNumSetter(UIText* text, std::string string) : _text(text), _string(std::move(string)) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;
    void SetText(std::string text);

protected:
    void Awake() override;

private:
    void Refresh();

    UIText* _text;
    std::string _string;
    GameplayController* _gameplayController = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
};
