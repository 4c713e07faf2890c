#pragma once
// A mediation network of our own that serves test adverts, so the advert paths of
// the game run for real on the desktop: start-up with consent detection, loads
// that take time and may go unfilled or fail without network, adverts that fail
// to display, a full-screen test advert that plays for a while (drawn by
// UITestAdvert), early closes, rewards, clicks and a banner.
//
// It is deterministic: a share such as the fill rate is dealt out evenly (a fill
// rate of 0.75 fills three loads of every four), not drawn at random, so a
// setting gives the same sequence every run and the battles' random stream is
// left alone. Its delays and the adverts run in real (unscaled) time, as a real
// network's would while the game is paused.
//
// Every call and every answer is recorded as a JSON line in "mediation.jsonl"
// next to the preferences, as the network's own report of what it served.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "services/ads/MediationSdk.h"

class EventFileSink;

namespace Tessel::Advertisement {

struct SimulatedNetworkSettings {
    float fillRate = 1.0f;            // share of loads that get an advert, 0..1
    float loadLatency = 1.0f;         // seconds before a load answers
    float initLatency = 0.5f;         // seconds before the SDK reports itself started
    float displayFailureRate = 0.0f;  // share of shows that fail to display, 0..1
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
    bool networkReachable = true;  // the simulated device's network; loads fail without it
    float advertDuration = 5.0f;   // seconds a test advert plays; a rewarded one pays at its end
    float closeAfter = 2.0f;       // seconds before an interstitial may be closed
    bool autoClose = false;        // the advert closes itself at its end (unattended runs)
};

class SimulatedMediationNetwork final : public Platform::Component, public MediationSdk {
public:
    static constexpr const char* FILE_NAME = "mediation.jsonl";
    // A banner that found no advert asks again after this many seconds.
    static constexpr float BANNER_RETRY_SECONDS = 10.0f;

    enum class AdKind { Interstitial, Rewarded };

    struct ShowingAdvert {
        AdKind kind = AdKind::Interstitial;
        std::string adUnitId;
        float elapsed = 0;      // seconds on screen
        bool rewarded = false;  // a rewarded advert played to its end
    };

    SimulatedMediationNetwork();
    ~SimulatedMediationNetwork() override;

    void Configure(const SimulatedNetworkSettings& settings) { _settings = settings; }
    const SimulatedNetworkSettings& Settings() const { return _settings; }
    // Where the records go; the user's data folder unless set before the first call.
    void SetRecordFile(std::filesystem::path file);

    // MediationSdk
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const std::array<float, 4>& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void SetHasUserConsent(bool hasUserConsent) override;
    void ShowMediationDebugger() override;

    bool IsInitialized() const { return _initialized; }
    bool HasUserConsent() const { return _hasUserConsent; }
    // Loads asked for so far, of one kind.
    int LoadCount(AdKind kind) const {
        return kind == AdKind::Rewarded ? _rewardedLoads : _interstitialLoads;
    }

    // The advert on screen, or null.
    const ShowingAdvert* Showing() const { return _showing ? &*_showing : nullptr; }
    // Whether the player may close the advert now (a rewarded one at any time, forfeiting the reward).
    bool CanClose() const;
    // Seconds until the advert has played out (0 once it has).
    float Remaining() const;
    // The player's close; false when nothing may be closed now.
    bool CloseAdvert();
    void ClickAdvert();

    bool IsBannerVisible() const { return _bannerShown && _bannerLoaded; }
    const std::array<float, 4>& BannerColor() const { return _bannerColor; }
    void ClickBanner();

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    struct UnitState {
        bool loading = false;
        bool ready = false;
    };
    struct Answer {
        double due = 0;  // unscaled seconds
        std::function<void()> action;
    };

    std::map<std::string, UnitState>& Units(AdKind kind) {
        return kind == AdKind::Rewarded ? _rewarded : _interstitials;
    }
    const std::map<std::string, UnitState>& Units(AdKind kind) const {
        return kind == AdKind::Rewarded ? _rewarded : _interstitials;
    }
    void Load(AdKind kind, const std::string& adUnitId);
    void FinishLoad(AdKind kind, const std::string& adUnitId);
    void Show(AdKind kind, const std::string& adUnitId);
    void DisplayFailed(AdKind kind, const std::string& adUnitId, const std::string& error);
    void LoadBanner();
    // Deals out `rate` evenly: true for that share of the calls.
    static bool Deal(float rate, float& accumulator);
    void Schedule(float delay, std::function<void()> action);
    double Now() const;
    void Record(const std::string& name, nlohmann::json parameters);
    static std::string Name(AdKind kind, const char* what);

    SimulatedNetworkSettings _settings;
    std::filesystem::path _recordFile;
    std::unique_ptr<EventFileSink> _sink;

    bool _initializing = false;
    bool _initialized = false;
    bool _hasUserConsent = false;
    std::vector<std::pair<AdKind, std::string>> _loadsBeforeStart;
    std::map<std::string, UnitState> _interstitials;
    std::map<std::string, UnitState> _rewarded;
    std::vector<Answer> _answers;
    int _interstitialLoads = 0;
    int _rewardedLoads = 0;
    std::optional<ShowingAdvert> _showing;
    float _fillAccumulator = 0.5f;
    float _displayFailureAccumulator = 0.5f;
    float _bannerFillAccumulator = 0.5f;

    std::string _bannerUnit;
    bool _bannerLoading = false;
    bool _bannerLoaded = false;
    bool _bannerShown = false;
    std::array<float, 4> _bannerColor{1, 1, 1, 1};
};

}  // namespace Tessel::Advertisement
