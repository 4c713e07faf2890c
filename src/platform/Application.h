#pragma once
// Requests to the app itself that the window loop serves (an engine service):
// a tool may ask the app to close, as the developer overlay's wipe button does.
#include "platform/Event.h"

namespace Platform {

class Application {
public:
    void Quit() {
        if (_quitRequested) return;
        _quitRequested = true;
        _quitRequestedEvent.Raise();
    }
    bool IsQuitRequested() const { return _quitRequested; }
    Event<>& QuitRequested() { return _quitRequestedEvent; }

private:
    bool _quitRequested = false;
    Event<> _quitRequestedEvent;
};

}  // namespace Platform
