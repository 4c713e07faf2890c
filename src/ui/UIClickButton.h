#pragma once
// Plays the sound "click" on the interface bus whenever the button on its object is clicked.
#include "platform/Component.h"
#include "platform/Event.h"

class UIClickButton : public Platform::Component {
public:
    static constexpr const char* CLICK_SOUND = "click";
    static constexpr const char* UI_BUS = "UiSounds";

    UIClickButton() { SetTicks(false, false); }

protected:
    void Awake() override;

private:
    Platform::Subscription _click;
};
