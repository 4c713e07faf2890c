/*
 * Starts the reward box's own initial check once the offline-earning check reports that no offer
 * is showing. Inject has to come before OnEnable, which subscribes through the pointer it fills.
 */
#include "progression/InitialFillboxChecker.h"

#include "platform/Container.h"
#include "progression/Fillbox.h"
#include "progression/OfflineEarning.h"

void InitialFillboxChecker::Inject(Platform::Container& container) {
    _fillbox = container.Require<Fillbox>(ClassName());
    _offlineEarning = container.Require<OfflineEarning>(ClassName());
}

void InitialFillboxChecker::OnEnable() {
    // Enabling again while subscribed must not add a second handler.
    if (_checkPassed.Active() || !_offlineEarning) return;
    _checkPassed.Reset(_offlineEarning->InitialCheckPassed(),
                       [this](bool showing) { OnInitialCheckPassed(showing); });
}

void InitialFillboxChecker::OnInitialCheckPassed(bool earningShowing) {
    if (!earningShowing && _fillbox) _fillbox->InitialProgressCheck();
}
