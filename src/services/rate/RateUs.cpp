/*
 * Decides when the rating prompt opens and records how it ends. Awake loads the counts and builds
 * the store address from what Configure and SetStorePages left, so both must run before it.
 * HandleConstraint raises the counts, and TryRequest goes through the date, rating and constraint
 * checks to Request, which raises Requested. Rate and Close both end in CloseWithTimestamp, which
 * starts the next cooldown and raises Closed. Request itself tests only the platform, so a direct
 * caller bypasses the other checks.
 */
#include "services/rate/RateUs.h"

#include <fmt/format.h>

#include <chrono>

#include "extensions/PrefsExtensions.h"
#include "platform/AppInfo.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "services/analytics/Analytic.h"
#include "services/analytics/AnalyticsCatalogue.h"
#include "services/settings/StoreSettings.h"

using Tessel::Extensions::DateTime;
using Tessel::Extensions::PrefsExtensions;

namespace Tessel::Rate {
namespace {

// Calendar text of a date; works for the whole range a date can hold (year 1 included),
// which a nanosecond clock cannot.
std::string Describe(DateTime date) {
    using namespace std::chrono;
    const DateTime::SystemTime instant = date.ToSystemTime();
    // Rounding down keeps the time of day positive before 1970: 18:00 on 1969-12-31 is -0.25 days,
    // which becomes day -1 plus 18 hours.
    const auto day = floor<days>(instant);
    const year_month_day calendar{day};
    const hh_mm_ss<seconds> time{floor<seconds>(instant - day)};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(calendar.year()),
                       static_cast<unsigned>(calendar.month()), static_cast<unsigned>(calendar.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

}  // namespace

// Only copies values. The counts are set up from _constraints in Awake, so a later call gives new
// ids no counter, and CheckConstraints lets ids without one pass.
void RateUs::Configure(const RateSettings& settings) {
    _constraints = settings.constraints;
    _cooldownBetweenShowingsInDays = settings.cooldownBetweenShowingsInDays;
    _showAgainAfterApplicationUpdate = settings.showAgainAfterApplicationUpdate;
    _estimateOnOpen = settings.estimateOnOpen;
    _positiveEstimateBorder = settings.positiveEstimateBorder;
    _isDebug = settings.isDebug;
}

void RateUs::SetStorePages(const StoreSettings& store) {
    _androidStorePage = store.androidStoreUrl;
    _iosStorePage = store.iosStoreUrl;
    _iOSAppID = store.iosAppId;
}

void RateUs::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
}

Platform::Preferences& RateUs::Prefs() const {
    // The fallback serves calls made before Inject or Awake has set the pointer.
    return _preferences ? *_preferences : GetEngine().Service<Platform::Preferences>();
}

Platform::AppInfo& RateUs::App() const { return GetEngine().Service<Platform::AppInfo>(); }

bool RateUs::IsAndroid() const { return App().RunningPlatform() == Platform::RuntimePlatform::Android; }

void RateUs::Info(const std::string& message) const {
    if (_isDebug) Platform::Log::Info(ClassName(), message);
}

void RateUs::Awake() {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    if (!_now) _now = [] { return DateTime::Now(); };
    for (const Constraint& constraint : _constraints) {
        // A kept count is read from a key such as "rate_game_ended"; the others start at 0 on each
        // launch.
        const int amount =
            constraint.EnablePrefs ? Prefs().GetInt(CONSTRAINT_KEY_PREFIX + constraint.Id, 0, {0, 10'000'000}) : 0;
        Info(fmt::format("Loaded constraint: {0}. Amount {1}", constraint.Id, amount));
        // The constraint is stored beside its count so that HandleConstraint can see from the one
        // entry whether to save it.
        _constraintsLib[constraint.Id] = {amount, constraint};
    }
    BuildStoreUrl();
}

void RateUs::BuildStoreUrl() {
    switch (App().RunningPlatform()) {
        case Platform::RuntimePlatform::Android:
            // An empty page leaves _storeUrl empty, which OpenStore takes as "nowhere to go".
            if (!_androidStorePage.empty()) _storeUrl = _androidStorePage + "?id=" + App().Identifier();
            break;
        case Platform::RuntimePlatform::IPhonePlayer:
            if (_iOSAppID.empty()) {
                Platform::Log::Warning(ClassName(), "Please set iOSAppID variable");
                break;
            }
            // The id is joined straight to the page text, so that text must already end where the
            // id begins.
            if (!_iosStorePage.empty()) _storeUrl = _iosStorePage + _iOSAppID + "?action=write-review";
            break;
        case Platform::RuntimePlatform::Desktop:
            break;
    }
}

void RateUs::HandleConstraint(const std::string& constraintId, int amount) {
    const auto it = _constraintsLib.find(constraintId);
    if (it == _constraintsLib.end()) {
        Info("Handle constraint " + constraintId + " failed.");
        return;
    }
    // `count` refers to the map entry itself, so the addition below changes the stored count.
    auto& [count, constraint] = it->second;
    count += amount;
    // Saved at every change, so a kept count does not depend on an orderly exit.
    if (constraint.EnablePrefs) Prefs().SetInt(CONSTRAINT_KEY_PREFIX + constraintId, count);
    Info(fmt::format("Handle constraint {0}. Current: {1}", constraintId, count));
}

int RateUs::ConstraintCount(const std::string& constraintId) const {
    const auto it = _constraintsLib.find(constraintId);
    return it == _constraintsLib.end() ? -1 : it->second.first;
}

DateTime RateUs::LastClosedTimestamp() const {
    return PrefsExtensions::GetDateTime(Prefs(), LAST_TIMESTAMP_KEY);
}
bool RateUs::WasRated() const { return PrefsExtensions::GetBool(Prefs(), WAS_RATED_KEY, false); }
std::string RateUs::RatedVersion() const { return Prefs().GetString(RATED_VERSION_KEY, ""); }

void RateUs::TryRequest(const std::string& placement) {
    Info("Try request with placement: " + placement);
    if (!IsAndroid()) {
        CheckConstraints();  // for its log lines; the prompt never opens here
        return;
    }
    // The checks run from left to right and stop at the first refusal, so the log shows no result
    // for the later ones.
    if (!CheckDate() || !CheckRated() || !CheckConstraints()) return;
    Request(placement);
}

bool RateUs::CheckDate() const {
    const DateTime now = _now();
    const DateTime last = LastClosedTimestamp();
    const auto cooldown = std::chrono::days(_cooldownBetweenShowingsInDays);
    // Compares exact spans, not calendar days: with a cooldown of 3, a prompt closed on Monday at
    // 20:00 may return on Thursday at 20:00, not that morning. A cooldown of 0 passes unless the
    // clock now stands before the last close.
    const bool result = now.ToSystemTime() - last.ToSystemTime() >= cooldown;
    Info(fmt::format("Check date: Now: {0}, Last: {1}, Cooldown: {2}. Result: {3}", Describe(now),
                     Describe(last), _cooldownBetweenShowingsInDays, result));
    return result;
}

// A player who has not rated passes. For one who rated version 1.2, the update switch decides:
// when on, 1.2 is refused and 1.3 passes; when off, every version is refused.
bool RateUs::CheckRated() const {
    const bool rated = WasRated();
    const bool notUpdated = rated && _showAgainAfterApplicationUpdate && App().Version() == RatedVersion();
    const bool ratedForGood = rated && !_showAgainAfterApplicationUpdate;
    const bool result = !ratedForGood && !notUpdated;
    Info(fmt::format("Was rated: {0}. Not updated: {1}. Result: {2}", ratedForGood, notUpdated, result));
    return result;
}

// Every constraint must reach its target, and the first one short ends the search. An empty list
// passes, and so does a target of 0 with a count of 0.
bool RateUs::CheckConstraints() const {
    for (const Constraint& constraint : _constraints) {
        const auto it = _constraintsLib.find(constraint.Id);
        if (it == _constraintsLib.end()) {
            Info("Check constraint " + constraint.Id + ". Ok because constraint not found");
            continue;
        }
        const int current = it->second.first;
        const bool result = current >= constraint.TargetAmount;
        Info(fmt::format("Check constraint {0}. Current: {1}. Target: {2}. Result {3}", constraint.Id,
                         current, constraint.TargetAmount, result));
        if (!result) return false;
    }
    return true;
}

// Leaves out the cooldown and the constraints, which only TryRequest applies.
bool RateUs::CanShow() const { return IsAndroid() && CheckRated(); }

void RateUs::Request(const std::string& placement) {
    // Kept until the prompt ends, because SendRateUs reports it as the reason for showing.
    _placement = placement;
    if (!IsAndroid()) return;
    // Set before the event is raised, so handlers that ask IsOpen already see an open prompt.
    _isOpen = true;
    _requested.Raise();
}

void RateUs::SendRateUs(int amount) const {
    Analytic::Send(AnalyticsEvents::RATE_US, Analytic::Pairs{{AnalyticsKeys::SHOW_REASON, _placement},
                                                             {AnalyticsKeys::RATE_RESULT, amount}});
}

// The rating and its version are saved whatever the number of stars. With a border of 4, ratings
// of 4 and 5 go on to the store, while 3 is only reported.
void RateUs::Rate(int amount) {
    PrefsExtensions::SetBool(Prefs(), WAS_RATED_KEY, true);
    Prefs().SetString(RATED_VERSION_KEY, App().Version());
    Info(fmt::format("Rated with {0}", amount));
    SendRateUs(amount);
    if (amount >= _positiveEstimateBorder) OpenStore();
    CloseWithTimestamp();
}

void RateUs::OpenStore() {
    if (_storeUrl.empty()) {
        Platform::Log::Warning(ClassName(), "Unable to open URL, invalid OS");
        return;
    }
    Info("Opening: " + _storeUrl);
    if (!App().OpenUrl(_storeUrl))
        Platform::Log::Warning(ClassName(), "The browser did not take " + _storeUrl);
}

void RateUs::Close() {
    // A result of 0 stands for closing without a rating. WAS_RATED_KEY is not touched, so the
    // prompt may come back after the cooldown.
    SendRateUs(0);
    CloseWithTimestamp();
}

void RateUs::CloseWithTimestamp() {
    const DateTime now = _now();
    // The time is stored and _isOpen cleared before Closed is raised, so its handlers read the
    // finished state.
    PrefsExtensions::SetDateTime(Prefs(), LAST_TIMESTAMP_KEY, now);
    Info(fmt::format("Closed with timestamp: {0}", Describe(now)));
    _isOpen = false;
    _closed.Raise();
}

}  // namespace Tessel::Rate
