#pragma once
// Pausing and leaving a battle. The pause control of the battle HUD and a back
// key press that no open screen takes (Escape, the phone's back button) open a
// small pause screen while a battle runs or is about to; the back key or "resume"
// closes it again, "leave" raises "Break". While the screen is open game time stands still (time scale 0), so
// the battle, the bots and every timer of the battle wait; the screens run in
// unscaled time and still animate.
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;
class GameplayController;
class UIButton;
class UIText;
class UIView;

namespace Tessel::Currency {
class Economy;
}

class UIPause final : public Platform::Component {
public:
    static constexpr const char* BREAK_EVENT = "Break";

    struct Parts {
        UIView* view = nullptr;
        UIButton* pauseButton = nullptr;  // in the battle HUD; shown only while pausing is possible
        UIButton* resumeButton = nullptr;
        UIButton* leaveButton = nullptr;
        UIText* leaveNote = nullptr;  // what leaving costs
    };

    explicit UIPause(Parts parts) : _parts(parts) {}

    // A battle runs, or its start delay does.
    bool CanPause() const;
    bool IsPaused() const { return _paused; }
    void Open();
    void Resume();
    void Leave();
    // Leaves a battle that runs or is about to, paused or not, as "leave" does:
    // closing the window in a battle. False when there is no battle to leave.
    bool LeaveBattle();

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Close();

    Parts _parts;
    EventUIDispatcher* _dispatcher = nullptr;
    GameplayController* _gameplayController = nullptr;
    Tessel::Currency::Economy* _economy = nullptr;
    bool _paused = false;
    float _timeScaleBefore = 1.0f;

    Platform::Subscription _pauseClick;
    Platform::Subscription _resumeClick;
    Platform::Subscription _leaveClick;
    Platform::Subscription _gameStopped;
    Platform::Subscription _backUnclaimed;
};
