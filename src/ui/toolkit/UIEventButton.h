#pragma once
// Raises a named UI event ("FindOpponent", "Break", "ToMenu", ...) through the
// dispatcher when the button on its object is clicked: the usual way screens
// send the player's choices to the screen flow.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;

class UIEventButton : public Platform::Component {
public:
    explicit UIEventButton(std::string eventString) : _eventString(std::move(eventString)) { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;
    const std::string& EventString() const { return _eventString; }

protected:
    void Awake() override;

private:
    std::string _eventString;
    EventUIDispatcher* _dispatcher = nullptr;
    Platform::Subscription _click;
};
