#pragma once
// At the start of the game a full reward box opens, unless the offline-earning
// offer is about to show: the box waits for the next win or the menu button then.
#include "platform/Component.h"
#include "platform/Event.h"

class Fillbox;
class OfflineEarning;

class InitialFillboxChecker : public Platform::Component {
public:
    InitialFillboxChecker() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;
    void OnInitialCheckPassed(bool earningShowing);

protected:
    void OnEnable() override;
    void OnDestroy() override { _checkPassed.Release(); }

private:
    Fillbox* _fillbox = nullptr;
    OfflineEarning* _offlineEarning = nullptr;
    Platform::Subscription _checkPassed;
};
