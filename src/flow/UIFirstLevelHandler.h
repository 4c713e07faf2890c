#pragma once
// Swaps parts of the interface on the very first level: some objects are hidden
// and others shown there, and the usual set comes back from the second level on
// (checked again at every return to the menu).
#include <vector>

#include "platform/Component.h"

class EventUIDispatcher;
class IPlayerProgress;

namespace Platform {
class GameObject;
}

class UIFirstLevelHandler : public Platform::Component {
public:
    UIFirstLevelHandler() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;
    void SetServices(IPlayerProgress* gameplayController, EventUIDispatcher* dispatcher) {
        _gameplayController = gameplayController;
        _dispatcher = dispatcher;
    }
    // The objects must outlive this component (they are siblings in the same interface).
    void SetObjects(std::vector<Platform::GameObject*> toHideOnFirstLevel,
                    std::vector<Platform::GameObject*> toShowOnFirstLevel) {
        _objectsToHideOnFirstLevel = std::move(toHideOnFirstLevel);
        _objectsToShowOnFirstLevel = std::move(toShowOnFirstLevel);
    }

    void Switch();

protected:
    void Start() override;

private:
    IPlayerProgress* _gameplayController = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    std::vector<Platform::GameObject*> _objectsToHideOnFirstLevel;
    std::vector<Platform::GameObject*> _objectsToShowOnFirstLevel;
};
