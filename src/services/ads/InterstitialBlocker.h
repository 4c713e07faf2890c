#pragma once
// Sits on the screen that follows an abandoned battle. On "Break" it locks that
// screen's button, offers an interstitial a second later, and unlocks the button
// when the advert is over or was not due. It lives on an object that stays
// active, since the screen itself is still hidden when "Break" arrives.
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

class EventUIDispatcher;
class GameplayController;
class UIButton;

namespace Tessel::Advertisement {
class Advertisement;
}

class InterstitialBlocker final : public Platform::Component {
public:
    static constexpr float DELAY = 1.0f;  // seconds of game time before the advert is offered
    static constexpr const char* BREAK_EVENT = "Break";

    InterstitialBlocker(UIButton* button, std::string placement)
        : _button(button), _placement(std::move(placement)) {
        SetTicks(false, false);
    }

    const std::string& Placement() const { return _placement; }

    void Inject(Platform::Container& container) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBreak();
    Platform::Routine Offer();
    void Unlock();

    UIButton* _button = nullptr;
    std::string _placement;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    GameplayController* _gameplayController = nullptr;
    Platform::RoutineHandle _offer = 0;
    bool _subscribed = false;
};
