#pragma once
// The countdown that opens a battle: after half the time the timer pulses and
// shows "GO!", after the other half the view hides and "Started" is raised. It
// starts by itself whenever its view begins to show. Runs in game time.
#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;
class UIText;
namespace Platform {
class Transform;
}

class UICountdown : public Platform::Component {
public:
    static constexpr const char* STARTED_EVENT = "Started";
    static constexpr const char* GO_TEXT = "GO!";

    UICountdown(Platform::Transform* timerView, UIText* text, float countdown = 3.0f)
        : _timerView(timerView), _text(text), _countdown(countdown) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;
    void StartCountdown();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Platform::Transform* _timerView;
    UIText* _text;
    float _countdown;
    EventUIDispatcher* _dispatcher = nullptr;
    Platform::Subscription _viewShown;
};
