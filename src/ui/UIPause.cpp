/*
 * Switches a battle between running and paused. Open stops the clock and Close restores it, and
 * the button, back key and game-stopped handlers lead to one or the other, while _paused keeps the
 * pair balanced. CanPause decides both whether Open works and whether the HUD button shows. Awake
 * subscribes to the controller found by Inject, so Inject must have run first.
 */
#include "ui/UIPause.h"

#include <fmt/format.h>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "progression/currency/Economy.h"
#include "ui/toolkit/UIBackNavigation.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

void UIPause::Inject(Platform::Container& container) {
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _gameplayController = container.Require<GameplayController>(ClassName());
    _economy = container.Resolve<Tessel::Currency::Economy>();
}

void UIPause::Awake() {
    // The pause screen's own back key resumes; a press nothing else takes pauses.
    _backUnclaimed.Reset(GetEngine().Service<UIBackNavigation>().Unclaimed(), [this] { Open(); });
    if (_parts.pauseButton) _pauseClick.Reset(_parts.pauseButton->Clicked(), [this] { Open(); });
    if (_parts.resumeButton) _resumeClick.Reset(_parts.resumeButton->Clicked(), [this] { Resume(); });
    if (_parts.leaveButton) _leaveClick.Reset(_parts.leaveButton->Clicked(), [this] { Leave(); });
    // A battle that ends while paused (a developer key) closes the screen with it.
    if (_gameplayController)
        _gameStopped.Reset(_gameplayController->GameStopped(), [this](StopType) { Close(); });
    if (_parts.leaveNote && _economy)
        _parts.leaveNote->SetText(fmt::format("Leaving costs {} rating", _economy->RatingLoseAmount()));
}

void UIPause::OnDestroy() {
    // The clock outlives the screen; it must not stay stopped.
    Close();
    _pauseClick.Release();
    _resumeClick.Release();
    _leaveClick.Release();
    _gameStopped.Release();
    _backUnclaimed.Release();
}

bool UIPause::CanPause() const {
    return _gameplayController &&
           (_gameplayController->IsBattleRunning() || _gameplayController->IsStartPending());
}

void UIPause::Update() {
    if (_parts.pauseButton) {
        Platform::GameObject& button = _parts.pauseButton->GetGameObject();
        const bool shown = CanPause() && !_paused;
        if (button.ActiveSelf() != shown) button.SetActive(shown);
    }
}

void UIPause::Open() {
    if (_paused || !CanPause()) return;
    _paused = true;
    Platform::Time& time = GetEngine().GetTime();
    // Remember the current scale rather than assume 1, so a battle running at 2 returns to 2.
    _timeScaleBefore = time.TimeScale();
    time.SetTimeScale(0.0f);
    if (_parts.view) _parts.view->Show();
}

void UIPause::Close() {
    // OnDestroy and GameStopped call this whether or not the screen is open. Without the check a
    // needless Close would write an old saved scale, or the initial 1, over the current one.
    if (!_paused) return;
    _paused = false;
    GetEngine().GetTime().SetTimeScale(_timeScaleBefore);
    if (_parts.view) _parts.view->Hide();
}

void UIPause::Resume() { Close(); }

void UIPause::Leave() {
    if (_paused) LeaveBattle();
}

bool UIPause::LeaveBattle() {
    if (!CanPause()) return false;
    // Close first, so the clock runs again before anything reacts to the event. It does nothing
    // when the battle is not paused.
    Close();
    if (_dispatcher) _dispatcher->Raise(BREAK_EVENT);
    return true;
}
