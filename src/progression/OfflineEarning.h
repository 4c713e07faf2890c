#pragma once
// Soft currency earned while the game was closed: at the start of the main scene
// the time since the stored "last-launch" (capped at 12 hours) is paid at the
// hourly rate of the offline upgrade. The result is told to the reward box (whether
// an offer will show) and, when at least one unit was earned, to the offer screen.
// "last-launch" is written whenever the app is paused or resumed, and once more
// right after the check, so a run that ends without a pause (a crash) never has
// the same time away paid again.
#include <chrono>

#include "extensions/DateTime.h"
#include "platform/Component.h"
#include "platform/Event.h"

class MetaController;

namespace Platform {
class Preferences;
class WallClock;
}  // namespace Platform

class OfflineEarning : public Platform::Component {
public:
    static constexpr const char* LAST_LAUNCH_KEY = "last-launch";
    static constexpr int DEFAULT_REWARD_CAP_IN_HOURS = 12;

    using Seconds = std::chrono::seconds;

    explicit OfflineEarning(int rewardCapInHours = DEFAULT_REWARD_CAP_IN_HOURS);

    Platform::Event<>& Rewarded() { return _rewarded; }
    Platform::Event<bool>& InitialCheckPassed() { return _initialCheckPassed; }

    bool IsRewarded() const { return _isRewarded; }
    int Reward() const { return _reward; }
    // The time away that was paid for (after the cap), whole seconds.
    Seconds TimeDiff() const { return _timeDiff; }
    bool IsChecked() const { return _checked; }

    Tessel::Extensions::DateTime LastLaunch();
    void SetLastLaunch(Tessel::Extensions::DateTime value);

    // The amount of soft currency `away` earns at `ratePerHour` (before rounding).
    static double Amount(Seconds away, float ratePerHour);

    void Inject(Platform::Container& container) override;
    void OnApplicationPause(bool paused) override;

protected:
    void Awake() override { SetTicks(false, false); }
    // The check waits for the first frame, so the screens that answer it are up.
    void Start() override;

private:
    void InitialCheck();
    Tessel::Extensions::DateTime Now() const;
    Platform::Preferences& Store();
    void StoreNow();

    int _rewardCapInHours;
    MetaController* _meta = nullptr;
    Platform::Preferences* _preferences = nullptr;
    const Platform::WallClock* _clock = nullptr;

    bool _isRewarded = false;
    int _reward = 0;
    Seconds _timeDiff{0};
    bool _checked = false;

    Platform::Event<> _rewarded;
    Platform::Event<bool> _initialCheckPassed;
};
