/*
 * Holds a button locked from a "Break" event until the interstitial offer is settled. OnBreak
 * locks it and starts the Offer routine, which waits and then hands Unlock to the advertisement
 * facade as a callback. OnDisable covers a wait that is cut short.
 */
#include "services/ads/InterstitialBlocker.h"

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Ref.h"
#include "services/ads/Advertisement.h"
#include "ui/toolkit/UIButton.h"

void InterstitialBlocker::Inject(Platform::Container& container) {
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _gameplayController = container.Resolve<GameplayController>();
}

void InterstitialBlocker::OnEnable() {
    // Keeps repeated enabling from registering the handler more than once.
    if (_subscribed) return;
    _subscribed = true;
    if (_dispatcher) _dispatcher->AddHandler(BREAK_EVENT, *this, [this] { OnBreak(); });
}

void InterstitialBlocker::OnDisable() {
    // The wait ends with its owner; the button must not stay locked for good.
    if (IsRoutineRunning(_offer)) Unlock();
}

void InterstitialBlocker::OnBreak() {
    if (_button) _button->SetWaiting(true);
    // A second Break restarts the wait: events at 0 s and 0.6 s lead to one offer, at about 1.6 s.
    StopRoutine(_offer);
    _offer = StartRoutine(Offer());
}

Platform::Routine InterstitialBlocker::Offer() {
    co_await Platform::WaitForSeconds{DELAY};
    // Injection may have left no facade, so the instance is looked up once more before giving up.
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Unlock();
        co_return;
    }
    // The callback may come after this component is gone, so it checks the Ref before unlocking.
    Platform::Ref<InterstitialBlocker> self(this);
    const int level = _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1;
    _advertisement->TryShowInterstitial(
        [self] {
            if (self) self->Unlock();
        },
        _placement, level);
}

void InterstitialBlocker::Unlock() {
    if (_button) _button->SetWaiting(false);
}
