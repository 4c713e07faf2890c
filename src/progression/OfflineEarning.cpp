/*
 * Converts the time since the stored stamp into a one-time currency reward. Start runs
 * InitialCheck, which reads the old stamp, overwrites it, and only then works out the amount and
 * raises the events. Pausing and resuming refresh the same stamp through StoreNow, so the old
 * value has to be read before either happens.
 */
#include "progression/OfflineEarning.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "extensions/PrefsExtensions.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/WallClock.h"
#include "progression/MetaController.h"

using Tessel::Extensions::DateTime;
using Tessel::Extensions::DateTimeKind;
using Tessel::Extensions::PrefsExtensions;

// A negative cap becomes 0, which pays nothing; left negative, it would make the capped time away
// negative too.
OfflineEarning::OfflineEarning(int rewardCapInHours) : _rewardCapInHours(std::max(0, rewardCapInHours)) {}

void OfflineEarning::Inject(Platform::Container& container) {
    _meta = container.Require<MetaController>(ClassName());
    _preferences = container.Resolve<Platform::Preferences>();
    _clock = container.Resolve<Platform::WallClock>();
}

Platform::Preferences& OfflineEarning::Store() {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return *_preferences;
}

DateTime OfflineEarning::Now() const {
    const Platform::WallClock& clock = _clock ? *_clock : Platform::WallClock::System();
    return DateTime::FromSystemTime(clock.Now(), DateTimeKind::Utc);
}

DateTime OfflineEarning::LastLaunch() {
    return PrefsExtensions::GetDateTime(Store(), LAST_LAUNCH_KEY, Now());
}

void OfflineEarning::SetLastLaunch(DateTime value) {
    PrefsExtensions::SetDateTime(Store(), LAST_LAUNCH_KEY, value);
}

void OfflineEarning::StoreNow() {
    SetLastLaunch(Now());
    Store().Save();
}

void OfflineEarning::OnApplicationPause(bool) { StoreNow(); }

// At 7200 per hour the rate is 2 per second, so 90 seconds away earn 180.
double OfflineEarning::Amount(Seconds away, float ratePerHour) {
    const float perSecond = ratePerHour / 60.0f / 60.0f;
    return static_cast<double>(away.count()) * static_cast<double>(perSecond);
}

void OfflineEarning::Start() { InitialCheck(); }

void OfflineEarning::InitialCheck() {
    if (_checked) return;
    _checked = true;
    Platform::Preferences& store = Store();
    const DateTime now = Now();
    // Tells a first run from a damaged stamp: without the key the time away stays 0 and no warning
    // is logged.
    const bool stored = store.HasKey(LAST_LAUNCH_KEY);
    const DateTime last = LastLaunch();
    Seconds away{0};
    if (stored && last.Ticks() == 0) {
        Platform::Log::Warning(
            ClassName(),
            fmt::format("Stored {} is not a date; nothing is paid for the time away", LAST_LAUNCH_KEY));
    } else if (stored) {
        // Rounding down turns a stamp half a second ahead into -1, so even that reaches the
        // warning below; truncation would hide it as 0.
        away = std::chrono::floor<Seconds>(now.ToSystemTime() - last.ToSystemTime());
        if (away.count() < 0) {
            Platform::Log::Warning(
                ClassName(), fmt::format("Stored {} lies {} s in the future (the clock was turned back); "
                                         "nothing is paid for the time away",
                                         LAST_LAUNCH_KEY, -away.count()));
            away = Seconds{0};
        }
    }
    away = std::min<Seconds>(away, std::chrono::hours(_rewardCapInHours));
    // The time before this start is accounted for now, whatever happens next.
    StoreNow();

    const double amount = _meta ? Amount(away, _meta->GetOfflineEarning()) : 0.0;
    // Raised before the reward fields are filled, so listeners here must rely on the flag; Reward
    // and TimeDiff are ready only for Rewarded.
    _initialCheckPassed.Raise(amount >= 1);
    // An amount of 0.9 stops here, although rounding would have made it 1.
    if (amount < 1) return;
    _reward = static_cast<int>(std::nearbyint(amount));  // halves to even
    _isRewarded = true;
    _timeDiff = away;
    _rewarded.Raise();
}
