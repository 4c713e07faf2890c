#pragma once
// The rate-the-app prompt. It decides whether the prompt may open (the constraints
// the game reports, a cooldown in days since the last close, and whether and for
// which app version the player rated), raises Requested and Closed for its screen,
// reports each outcome as "rate_us" and sends good ratings on to the store page.
// The prompt opens only where the store takes ratings in-app: on Android.
//
// Persisted: "rate_last_timestamp" (date), "rate_was_rated" (bool), "rate_version"
// (text) and "rate_" + id for the count of each constraint kept across launches.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "extensions/DateTime.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "services/rate/RateSettings.h"
#include "services/settings/IRatePrompt.h"

struct StoreSettings;

namespace Platform {
class AppInfo;
class Preferences;
}  // namespace Platform

namespace Tessel::Rate {

class RateUs final : public Platform::Component, public IRatePrompt {
public:
    static constexpr const char* LAST_TIMESTAMP_KEY = "rate_last_timestamp";
    static constexpr const char* WAS_RATED_KEY = "rate_was_rated";
    static constexpr const char* RATED_VERSION_KEY = "rate_version";
    static constexpr const char* CONSTRAINT_KEY_PREFIX = "rate_";
    // What the battle controller reports after every win and every loss.
    static constexpr const char* GAME_ENDED = "game_ended";

    using Clock = std::function<Tessel::Extensions::DateTime()>;

    RateUs() { SetTicks(false, false); }

    // Scene set-up, before the component wakes.
    void Configure(const RateSettings& settings);
    void SetStorePages(const StoreSettings& store);
    // Local time; the device clock unless a test sets another.
    void SetClock(Clock clock) { _now = std::move(clock); }

    Platform::Event<>& Requested() { return _requested; }
    Platform::Event<>& Closed() { return _closed; }

    void HandleConstraint(const std::string& constraintId, int amount);
    void TryRequest(const std::string& placement);
    // IRatePrompt
    void Request(const std::string& placement) override;
    bool CanShow() const override;

    void Rate(int amount);
    void Close();
    int EstimateOnOpen() const { return _estimateOnOpen; }

    bool IsOpen() const { return _isOpen; }
    const std::string& StoreUrl() const { return _storeUrl; }
    // The live count of a constraint; -1 for an id no constraint has.
    int ConstraintCount(const std::string& constraintId) const;
    Tessel::Extensions::DateTime LastClosedTimestamp() const;
    bool WasRated() const;
    std::string RatedVersion() const;

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;

private:
    bool IsAndroid() const;
    bool CheckDate() const;
    bool CheckRated() const;
    bool CheckConstraints() const;
    void BuildStoreUrl();
    void OpenStore();
    void CloseWithTimestamp();
    void SendRateUs(int amount) const;
    void Info(const std::string& message) const;
    Platform::Preferences& Prefs() const;
    Platform::AppInfo& App() const;

    std::string _iOSAppID;
    std::string _androidStorePage;
    std::string _iosStorePage;
    int _estimateOnOpen = 0;
    int _positiveEstimateBorder = 4;
    bool _isDebug = true;
    std::vector<Constraint> _constraints;
    int _cooldownBetweenShowingsInDays = 0;
    bool _showAgainAfterApplicationUpdate = false;
    std::string _storeUrl;
    std::string _placement;
    std::map<std::string, std::pair<int, Constraint>> _constraintsLib;
    bool _isOpen = false;

    Clock _now;
    Platform::Preferences* _preferences = nullptr;
    Platform::Event<> _requested;
    Platform::Event<> _closed;
};

}  // namespace Tessel::Rate
