/*
 * Plays the part of an ad network: it serves timed, repeatable adverts and records requests and
 * events through an EventFileSink. Loads, shows and the start put an action with a due time into
 * _answers, and Update runs those that are due, raising the events an adapter listens to. Loads
 * made before the start wait in _loadsBeforeStart until the start completes. _showing holds the
 * single advert on screen from Show to CloseAdvert, and Deal turns the configured rates into a
 * fixed pattern of successes and failures.
 */
#include "services/ads/SimulatedMediationNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "services/analytics/EventFileSink.h"

namespace Tessel::Advertisement {

// Update has to run, since scheduled answers and the advert's playing time advance only there.
SimulatedMediationNetwork::SimulatedMediationNetwork() { SetTicks(true, false); }
SimulatedMediationNetwork::~SimulatedMediationNetwork() = default;

void SimulatedMediationNetwork::SetRecordFile(std::filesystem::path file) {
    _recordFile = std::move(file);
    // Before the first record there is no sink and Record will pick up the stored path; afterwards
    // the existing sink is redirected.
    if (_sink) _sink->SetFile(_recordFile);
}

std::string SimulatedMediationNetwork::Name(AdKind kind, const char* what) {
    return std::string(kind == AdKind::Rewarded ? "rewarded_" : "interstitial_") + what;
}

void SimulatedMediationNetwork::Record(const std::string& name, nlohmann::json parameters) {
    // The sink is created with the first record, which leaves time for SetRecordFile to name a
    // file other than the default.
    if (!_sink) {
        std::filesystem::path file =
            _recordFile.empty() ? Platform::Preferences::DefaultDirectory() / FILE_NAME : _recordFile;
        _sink = std::make_unique<EventFileSink>(ClassName(), std::move(file));
    }
    _sink->Append(name, std::move(parameters));
}

void SimulatedMediationNetwork::OnApplicationPause(bool paused) {
    // A paused application may be ended without further notice, so the records are flushed now.
    if (paused && _sink) _sink->Flush();
}

// Unscaled time keeps the answers coming when the game's time scale is slowed or zero.
double SimulatedMediationNetwork::Now() const { return GetTime().UnscaledTimePrecise(); }

// The action is only queued, never run inside this call, so a caller has returned before its
// answer arrives. A negative delay counts as 0.
void SimulatedMediationNetwork::Schedule(float delay, std::function<void()> action) {
    _answers.push_back({Now() + std::max(0.0f, delay), std::move(action)});
}

// Spreads successes evenly instead of drawing at random, so runs can be repeated. Starting from 0,
// a rate of 0.25 adds up to 0.25, 0.5, 0.75 and 1.0: the fourth call returns true and the sum
// drops back to 0. A rate of 1 succeeds on each call, and a rate of 0 adds nothing.
bool SimulatedMediationNetwork::Deal(float rate, float& accumulator) {
    accumulator += std::clamp(rate, 0.0f, 1.0f);
    if (accumulator < 1.0f) return false;
    accumulator -= 1.0f;
    return true;
}

void SimulatedMediationNetwork::Update() {
    // Answers due now, in the order they were given; answers they schedule wait a frame.
    const double now = Now();
    // Due answers are moved out before any of them runs, because an action may call Schedule and
    // grow _answers, which would upset a loop over it.
    std::vector<Answer> due;
    for (auto it = _answers.begin(); it != _answers.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = _answers.erase(it);
        } else {
            ++it;
        }
    }
    for (Answer& answer : due) answer.action();

    if (!_showing) return;
    _showing->elapsed += GetTime().UnscaledDeltaTime();
    if (_showing->elapsed < _settings.advertDuration) return;
    // The reward is given once, when the playing time reaches advertDuration, and before the close
    // below, because ApplovinAdAdapter chooses between success and dismissal when the advert is
    // hidden.
    if (_showing->kind == AdKind::Rewarded && !_showing->rewarded) {
        _showing->rewarded = true;
        Record("rewarded_received_reward", {{"unit", _showing->adUnitId}});
        RewardedReceivedReward.Raise(_showing->adUnitId);
    }
    // Without autoClose the advert stays up until CloseAdvert is called from elsewhere.
    if (_settings.autoClose) CloseAdvert();
}

void SimulatedMediationNetwork::SetSdkKey(const std::string& sdkKey) {
    // The key is an account secret: it is never written anywhere, only whether one is set.
    Record("set_sdk_key", {{"set", !sdkKey.empty()}});
    if (sdkKey.empty())
        Platform::Log::Warning(ClassName(),
                               "No SDK key is set; the simulated network serves test adverts anyway");
}

void SimulatedMediationNetwork::InitializeSdk() {
    Record("initialize", nlohmann::json::object());
    // A repeated call is recorded but starts nothing.
    if (_initializing || _initialized) return;
    _initializing = true;
    Schedule(_settings.initLatency, [this] {
        // Both flags change before the waiting loads are taken over and the event is raised, so a
        // load requested by an SdkInitialized handler is scheduled directly instead of landing in
        // the emptied list.
        _initialized = true;
        _initializing = false;
        const SdkConfiguration configuration{_settings.consentDialogState};
        Record("initialized",
               {{"consent_dialog_state", ConsentDialogStateName(configuration.consentDialogState)}});
        // Loads asked for before the start are served from now on.
        for (const auto& [kind, unit] : std::exchange(_loadsBeforeStart, {}))
            Schedule(_settings.loadLatency, [this, kind, unit] { FinishLoad(kind, unit); });
        // A banner created before the start has only had its unit stored; its load begins here.
        if (!_bannerUnit.empty() && !_bannerLoaded) LoadBanner();
        SdkInitialized.Raise(configuration);
    });
}

bool SimulatedMediationNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const auto& units = Units(AdKind::Interstitial);
    // Looked up with find, so asking about an unknown unit answers false without adding an entry
    // for it.
    const auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

bool SimulatedMediationNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    const auto& units = Units(AdKind::Rewarded);
    const auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

void SimulatedMediationNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(AdKind::Interstitial, adUnitId);
}
void SimulatedMediationNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Load(AdKind::Rewarded, adUnitId);
}
void SimulatedMediationNetwork::ShowInterstitial(const std::string& adUnitId) {
    Show(AdKind::Interstitial, adUnitId);
}
void SimulatedMediationNetwork::ShowRewardedAd(const std::string& adUnitId) {
    Show(AdKind::Rewarded, adUnitId);
}

void SimulatedMediationNetwork::Load(AdKind kind, const std::string& adUnitId) {
    Record(Name(kind, "load"), {{"unit", adUnitId}});
    // Counts requests, including those that join a load already under way.
    ++(kind == AdKind::Rewarded ? _rewardedLoads : _interstitialLoads);
    UnitState& state = Units(kind)[adUnitId];
    if (state.loading) return;  // the load under way answers for both
    state.loading = true;
    // The loading flag is already set, so a unit is queued only once however often it is asked for
    // before the start.
    if (!_initialized) {
        _loadsBeforeStart.emplace_back(kind, adUnitId);
        return;
    }
    Schedule(_settings.loadLatency, [this, kind, adUnitId] { FinishLoad(kind, adUnitId); });
}

void SimulatedMediationNetwork::FinishLoad(AdKind kind, const std::string& adUnitId) {
    UnitState& state = Units(kind)[adUnitId];
    // Cleared before an event is raised, so a handler can start a new load at once.
    state.loading = false;
    std::string error;
    // The first matching reason wins, and Deal is reached only when the unit has an id, a network
    // and no advert ready, so other cases do not use up a turn. Both kinds share _fillAccumulator:
    // from 0 with a fill rate of 0.5, an interstitial load gets "no fill" and the rewarded load
    // after it succeeds. A failure leaves ready as it was, so an advert loaded earlier can still
    // be shown.
    if (adUnitId.empty())
        error = "no ad unit";
    else if (!_settings.networkReachable)
        error = "no network";
    else if (!state.ready && !Deal(_settings.fillRate, _fillAccumulator))
        error = "no fill";
    if (!error.empty()) {
        Record(Name(kind, "load_failed"), {{"unit", adUnitId}, {"error", error}});
        (kind == AdKind::Rewarded ? RewardedLoadFailed : InterstitialLoadFailed).Raise(adUnitId, error);
        return;
    }
    state.ready = true;
    Record(Name(kind, "loaded"), {{"unit", adUnitId}});
    (kind == AdKind::Rewarded ? RewardedLoaded : InterstitialLoaded).Raise(adUnitId);
}

void SimulatedMediationNetwork::Show(AdKind kind, const std::string& adUnitId) {
    Record(Name(kind, "show"), {{"unit", adUnitId}});
    UnitState& state = Units(kind)[adUnitId];
    // Refused before ready is touched, so a loaded advert stays available for a later request.
    if (_showing) return DisplayFailed(kind, adUnitId, "another advert is on screen");
    if (!state.ready) return DisplayFailed(kind, adUnitId, "not loaded");
    state.ready = false;  // an advert is shown once
    // The advert was already marked as used above, so one that fails to play has to be loaded
    // again.
    if (Deal(_settings.displayFailureRate, _displayFailureAccumulator))
        return DisplayFailed(kind, adUnitId, "the advert could not be played");
    // The screen counts as taken from here on, although the displayed event is raised only from
    // Update; a second Show in between is refused.
    _showing = ShowingAdvert{kind, adUnitId, 0.0f, false};
    Schedule(0.0f, [this, kind, adUnitId] {
        Record(Name(kind, "displayed"), {{"unit", adUnitId}});
        (kind == AdKind::Rewarded ? RewardedDisplayed : InterstitialDisplayed).Raise(adUnitId);
    });
}

void SimulatedMediationNetwork::DisplayFailed(AdKind kind, const std::string& adUnitId,
                                              const std::string& error) {
    // The failure is raised from Update, after Show has returned, so the id and the reason are
    // captured by value.
    Schedule(0.0f, [this, kind, adUnitId, error] {
        Record(Name(kind, "display_failed"), {{"unit", adUnitId}, {"error", error}});
        (kind == AdKind::Rewarded ? RewardedDisplayFailed : InterstitialDisplayFailed).Raise(adUnitId, error);
    });
}

// A rewarded advert can be closed at any moment, at the price of its reward if that was not yet
// given; an interstitial must first play for closeAfter seconds. With closeAfter at 5 and 3 s
// elapsed, only the rewarded one can close.
bool SimulatedMediationNetwork::CanClose() const {
    if (!_showing) return false;
    return _showing->kind == AdKind::Rewarded || _showing->elapsed >= _settings.closeAfter;
}

float SimulatedMediationNetwork::Remaining() const {
    return _showing ? std::max(0.0f, _settings.advertDuration - _showing->elapsed) : 0.0f;
}

bool SimulatedMediationNetwork::CloseAdvert() {
    if (!CanClose()) return false;
    // _showing is emptied before the event is raised, so a handler can show the next advert at
    // once. The local copy keeps the kind, id and time for the record and the event.
    const ShowingAdvert closed = *std::exchange(_showing, std::nullopt);
    Record(Name(closed.kind, "hidden"), {{"unit", closed.adUnitId}, {"seconds", closed.elapsed}});
    (closed.kind == AdKind::Rewarded ? RewardedHidden : InterstitialHidden).Raise(closed.adUnitId);
    return true;
}

void SimulatedMediationNetwork::ClickAdvert() {
    if (!_showing) return;
    Record(Name(_showing->kind, "clicked"), {{"unit", _showing->adUnitId}});
    (_showing->kind == AdKind::Rewarded ? RewardedClicked : InterstitialClicked).Raise(_showing->adUnitId);
}

void SimulatedMediationNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    Record("banner_create", {{"unit", adUnitId}, {"position", "bottom_center"}});
    _bannerUnit = adUnitId;
    // Before the start only the unit is remembered, and the answer to InitializeSdk loads it.
    if (_initialized) LoadBanner();
}

void SimulatedMediationNetwork::LoadBanner() {
    // One banner load runs at a time; a further call while it is pending is dropped.
    if (_bannerLoading) return;
    _bannerLoading = true;
    Schedule(_settings.loadLatency, [this] {
        _bannerLoading = false;
        // The unit is read when the answer runs, not when the load was asked for. Banners have
        // their own accumulator, so they do not shift the fill pattern of the other adverts.
        const std::string error = _bannerUnit.empty()                                 ? "no ad unit"
                                  : !_settings.networkReachable                       ? "no network"
                                  : !Deal(_settings.fillRate, _bannerFillAccumulator) ? "no fill"
                                                                                      : "";
        if (!error.empty()) {
            Record("banner_load_failed", {{"unit", _bannerUnit}, {"error", error}});
            BannerLoadFailed.Raise(_bannerUnit, error);
            // The banner keeps trying by itself, whatever the reason for the failure, so listeners
            // need not ask again.
            Schedule(BANNER_RETRY_SECONDS, [this] { LoadBanner(); });
            return;
        }
        _bannerLoaded = true;
        Record("banner_loaded", {{"unit", _bannerUnit}});
        BannerLoaded.Raise(_bannerUnit);
    });
}

void SimulatedMediationNetwork::SetBannerBackgroundColor(const std::string& adUnitId,
                                                         const std::array<float, 4>& color) {
    Record("banner_background_color", {{"unit", adUnitId}, {"color", color}});
    _bannerColor = color;
}

void SimulatedMediationNetwork::ShowBanner(const std::string& adUnitId) {
    Record("banner_show", {{"unit", adUnitId}});
    // A request for a unit other than the created banner is recorded but changes nothing.
    if (adUnitId == _bannerUnit) _bannerShown = true;
}

void SimulatedMediationNetwork::HideBanner(const std::string& adUnitId) {
    Record("banner_hide", {{"unit", adUnitId}});
    if (adUnitId == _bannerUnit) _bannerShown = false;
}

void SimulatedMediationNetwork::ClickBanner() {
    if (!IsBannerVisible()) return;
    Record("banner_clicked", {{"unit", _bannerUnit}});
    BannerClicked.Raise(_bannerUnit);
}

void SimulatedMediationNetwork::SetHasUserConsent(bool hasUserConsent) {
    Record("consent", {{"has_user_consent", hasUserConsent}});
    // The value is kept for the debugger text; loading and showing do not depend on it.
    _hasUserConsent = hasUserConsent;
}

void SimulatedMediationNetwork::ShowMediationDebugger() {
    Record("mediation_debugger", nlohmann::json::object());
    // The simulated network's debugger is its state in the log.
    auto describe = [](const std::map<std::string, UnitState>& units) {
        // Each entry brings its own leading space, since the message has none before the lists:
        // two units could give " a:ready b:loading". Ready is tested first, so a unit that is
        // reloading while it still holds an advert reads as ready.
        std::string text;
        for (const auto& [unit, state] : units)
            text += fmt::format(" {}:{}", unit.empty() ? "(none)" : unit,
                                state.ready     ? "ready"
                                : state.loading ? "loading"
                                                : "empty");
        return text.empty() ? std::string(" none") : text;
    };
    Platform::Log::Info(
        ClassName(),
        fmt::format("Mediation debugger: started {}, consent {}, fill rate {}, load latency {} s, "
                    "display failure rate {}, network {}; interstitials{}; rewarded{}",
                    _initialized, _hasUserConsent, _settings.fillRate, _settings.loadLatency,
                    _settings.displayFailureRate, _settings.networkReachable ? "up" : "down",
                    describe(_interstitials), describe(_rewarded)));
}

}  // namespace Tessel::Advertisement
