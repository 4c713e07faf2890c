/*
 * Subscribes to the button's click event in Awake and asks the audio service for the sound on each
 * click.
 */
#include "ui/UIClickButton.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "ui/toolkit/UIButton.h"

void UIClickButton::Awake() {
    UIButton* button = GetComponent<UIButton>();
    if (!button) {
        Platform::Log::Error(ClassName(), "No button on " + GetGameObject().Name());
        return;
    }
    // The handler captures this component, so the subscription is held as its member.
    _click.Reset(button->Clicked(), [this] {
        Platform::SoundRequest request;
        request.volume = 1.0f;
        request.delay = 0.0f;
        request.bus = UI_BUS;
        GetEngine().Service<Platform::AudioService>().Get().Play(CLICK_SOUND, request);
    });
}
