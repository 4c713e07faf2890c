/*
 * Drives the advert facade, the mediation adapter and a simulated network inside a real engine
 * whose time is moved by hand in fixed ticks. Each test calls Build, which creates the services
 * and wakes them together, then lets time pass and reads the outcome from callbacks, the network's
 * state and the JSON lines that analytics and the network write. The fixture owns the preferences
 * and the attribution object while the engine owns the components, so teardown has to start with
 * the engine's objects. Two table-driven suites cover consent and advert requests; the remaining
 * tests cover retries, playback in real time, the banner and a game without a privacy view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"
#include "services/ReadJsonLines.h"
#include "services/ads/MediationRig.h"
#include "services/ads/PrivacyConsent.h"
#include "services/analytics/AppAnalytics.h"
#include "services/analytics/AppsflyerInitialization.h"
#include "services/analytics/AttributionSdk.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/toolkit/UIView.h"

using namespace Tessel::Advertisement;
using Kind = SimulatedMediationNetwork::AdKind;
using nlohmann::json;

namespace {

constexpr float STEP = 0.25f;  // exact in binary, so invoked retries land on exact times

class MediationTest : public ::testing::Test {
protected:
    // The components have to go while `store` and `attribution` still exist. Both are declared
    // after `engine` and so are destroyed before it, which makes the engine's own destructor too
    // late for this.
    ~MediationTest() override { engine.DestroyAll(); }

    // The game's services around the adapter: preferences, analytics, attribution and,
    // unless `withPrivacyView` is off, the consent screen.
    void Build(SimulatedNetworkSettings network,
               MediationSettings mediation = MediationRig::DefaultMediation(), bool withPrivacyView = true) {
        // The store and the attribution object are bound before any component is created, so the
        // container can already supply them when the components wake.
        store = std::make_unique<Platform::Preferences>(dir.Path());
        engine.GetContainer().Bind(*store);
        attribution = std::make_unique<AttributionSdk>(dir.Path() / AttributionSdk::FILE_NAME);
        engine.GetContainer().Bind(*attribution);
        // The scope lasts until Build returns. Components added inside it wake together when it
        // closes, after their files, clock and settings have been set.
        Platform::BuildScope scope(engine);
        Platform::GameObject& services = engine.CreateGameObject("Services");
        analytics = &services.AddComponent<AppAnalytics>();
        analytics->SetFile(dir.Path() / AppAnalytics::FILE_NAME);
        analytics->SetClock([] { return 0.0; });
        services.AddComponent<AppsflyerInitialization>();
        if (withPrivacyView) {
            Platform::GameObject& privacy = engine.CreateGameObject("Privacy");
            privacy.AddComponent<UIView>(UIViewAnimation::None, 0.0f);
            privacyView = &privacy.AddComponent<UIPrivacyView>();
            privacyView->SetUrlOpener([](const std::string&) { return true; });
        }
        rig = MediationRig::Add(engine, network, dir.Path(), mediation);
    }

    void Run(float seconds) {
        // Ticks until `seconds` of game time have passed, rounded up to a whole STEP: 0.5 is two
        // ticks. The 1e-9 margin keeps a rounding error in the sum from adding one more. The time
        // scale must be above zero here, since game time would otherwise stand still and the loop
        // would not end.
        const double end = engine.GetTime().GameTimePrecise() + seconds;
        while (engine.GetTime().GameTimePrecise() < end - 1e-9) engine.Tick(STEP);
    }
    double Now() const { return engine.GetTime().GameTimePrecise(); }
    std::vector<json> AdEvents() {
        // Events wait in a buffer, so it is written out before the file is read back.
        analytics->SendBufferForce();
        return ReadJsonLines(dir.Path() / AppAnalytics::FILE_NAME);
    }

    // Declared first and so destroyed last: the folder outlives everything that writes into it.
    TempPrefsDir dir;
    Platform::Engine engine;
    std::unique_ptr<Platform::Preferences> store;
    std::unique_ptr<AttributionSdk> attribution;
    AppAnalytics* analytics = nullptr;
    UIPrivacyView* privacyView = nullptr;
    // Plain pointers to components the engine owns; they are valid until the next DestroyAll.
    MediationRig rig;
};

// A network that never fills: every failed load is asked again 2, 4, 8, 16 and 32
// seconds after its failure; one success resets the sequence.
TEST_F(MediationTest, FailedLoadsAreRetriedAfterDoublingDelaysUntilOneSucceeds) {
    for (Kind kind : {Kind::Interstitial, Kind::Rewarded}) {
        SCOPED_TRACE(kind == Kind::Rewarded ? "rewarded" : "interstitial");
        // The second pass reuses the engine, and Build replaces `store` and `attribution`, so the
        // components of the first pass must be gone before that.
        engine.DestroyAll();
        Build({.fillRate = 0.0f, .loadLatency = 0.0f, .initLatency = 0.0f});
        std::vector<double> failures, loads;
        // Bound by reference, because the subscription has to attach to the network's own event.
        // `watch` ends with this pass, before the next DestroyAll removes the network.
        auto& failed =
            kind == Kind::Rewarded ? rig.network->RewardedLoadFailed : rig.network->InterstitialLoadFailed;
        Platform::Subscription watch(
            failed, [&](const std::string&, const std::string&) { failures.push_back(Now()); });
        // Loads already asked for are skipped, so loads[0] is the first retry and pairs with
        // failures[0], the failure that led to it.
        int seen = rig.network->LoadCount(kind);
        auto step = [&] {
            engine.Tick(STEP);
            // Catches up with the network's counter after the tick and stamps each new load with
            // the current time.
            for (; seen < rig.network->LoadCount(kind); ++seen) loads.push_back(Now());
        };
        while (failures.size() < 6) step();
        // Six failures enclose five retries: i = 0 expects 2 seconds and i = 4 expects 32. The
        // sixth failure has no later load to pair with yet. Together the delays come to 62
        // seconds, or 248 ticks.
        for (size_t i = 0; i + 1 < failures.size(); ++i)
            EXPECT_DOUBLE_EQ(loads[i] - failures[i], std::exp2(static_cast<double>(i + 1)))
                << "retry " << i + 1;

        // The network fills again: the next load succeeds and the count starts over.
        SimulatedNetworkSettings filling = rig.network->Settings();
        // Changes the fill rate alone in a copy of the current settings, so both latencies stay
        // zero. The loop below then waits out the retry that is still pending.
        filling.fillRate = 1.0f;
        rig.network->Configure(filling);
        while (!(kind == Kind::Rewarded ? rig.adapter->IsRewardedAvailable()
                                        : rig.adapter->IsInterstitialAvailable()))
            step();
        EXPECT_EQ(kind == Kind::Rewarded ? rig.adapter->RewardedRetryAttempt()
                                         : rig.adapter->InterstitialRetryAttempt(),
                  0);
    }
}

// One row of the consent table: the first group of fields sets up the run, the last three are what
// must be seen after it. The rows fill the fields by position, so a field added or moved here
// changes the meaning of every row.
struct ConsentCase {
    const char* name;
    ConsentDialogState state;
    bool reachable;
    // Written to the preferences before the first tick, as if an earlier run had stored it.
    bool acceptedBefore;
    bool alwaysShow;
    bool accepts;  // the player accepts the view when it is shown
    bool viewShown;
    bool attributionStarts;
    bool consentGiven;  // told to the SDK in this run
};

// Found by GoogleTest through the argument's namespace, so a failure prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentTest : public MediationTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, TheViewAsksWhenRulesApplyAndAttributionWaitsForTheAnswer) {
    const ConsentCase& c = GetParam();
    MediationSettings mediation = MediationRig::DefaultMediation();
    mediation.isAlwaysShowCustomConsentDialog = c.alwaysShow;
    Build({.consentDialogState = c.state, .networkReachable = c.reachable}, mediation);
    // Comes after Build, which creates the store, and before the first tick. It is written when
    // false too, so each case starts from a known answer.
    PrivacyConsent::SetAccepted(*store, c.acceptedBefore);
    Run(1.0f);
    EXPECT_TRUE(rig.ads->IsInitialized()) << "the SDK started whatever the consent";
    EXPECT_EQ(privacyView->IsShown(), c.viewShown);
    // A case with `accepts` false leaves the view open, which stands for a player who gives no
    // answer.
    if (privacyView->IsShown() && c.accepts) privacyView->OnAcceptClick();
    Run(1.5f);  // attribution starts one second after it is asked to
    EXPECT_EQ(attribution->IsStarted(), c.attributionStarts);
    // Stored consent is not repeated to the SDK: "RulesApplyButConsentIsStored" starts attribution
    // yet expects false here.
    EXPECT_EQ(rig.network->HasUserConsent(), c.consentGiven);
    // An earlier answer survives, and a new one is stored when the shown view is accepted. For
    // "RulesApplyAndThePlayerNeverAccepts" this is false || (true && false), so nothing is stored.
    EXPECT_EQ(PrivacyConsent::WasAccepted(*store), c.acceptedBefore || (c.viewShown && c.accepts));
}

// The booleans follow the order of the struct: reachable, acceptedBefore, alwaysShow, accepts,
// then the three expectations. The lambda turns each name into part of the test's name, so names
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ConsentTest,
    ::testing::Values(ConsentCase{"RulesApplyAndThePlayerAccepts", ConsentDialogState::Applies, true, false,
                                  false, true, true, true, true},
                      ConsentCase{"RulesApplyAndThePlayerNeverAccepts", ConsentDialogState::Applies, true,
                                  false, false, false, true, false, false},
                      ConsentCase{"RulesApplyButConsentIsStored", ConsentDialogState::Applies, true, true,
                                  false, false, false, true, false},
                      ConsentCase{"RulesDoNotApply", ConsentDialogState::DoesNotApply, true, false, false,
                                  false, false, true, false},
                      ConsentCase{"NoNetworkAndNoStoredConsent", ConsentDialogState::Unknown, false, false,
                                  false, true, true, true, true},
                      ConsentCase{"AlwaysShownWhenSetEvenWithConsent", ConsentDialogState::DoesNotApply, true,
                                  true, true, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, WithoutAPrivacyViewConsentIsNotAskedAndAttributionStillStarts) {
    // Capturing starts before Build, so the error is caught whether it is logged on waking or
    // later.
    Platform::LogCapture log;
    Build({.consentDialogState = ConsentDialogState::Applies}, MediationRig::DefaultMediation(), false);
    Run(2.0f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "No privacy view"));
    EXPECT_TRUE(attribution->IsStarted());
}

enum class Ad { Interstitial, Rewarded };
enum class Player { Watches, ClosesAtOnce };

struct RequestCase {
    const char* name;
    Ad ad;
    SimulatedNetworkSettings network;
    Player player;
    // How often each callback must run. ShowRewardedVideo takes no dismissal callback, so
    // `dismissals` is 0 in the rewarded rows.
    int successes, dismissals, fails;
    const char* available;  // "video_ads_available" result
    const char* watch;      // "video_ads_watch" result, or null when none is sent
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestTest : public MediationTest, public ::testing::WithParamInterface<RequestCase> {};

// Whatever the network and the player do, a request completes exactly once, its
// outcome arrives at most once, and the music comes back.
TEST_P(RequestTest, EndsExactlyOnce) {
    const RequestCase& c = GetParam();
    // A copy, so a row names just the setting it is about and the timing below is shared by all of
    // them. With no close delay the player can leave at once; `autoClose` makes a watched advert
    // close by itself.
    SimulatedNetworkSettings network = c.network;
    network.advertDuration = 3.0f;
    network.closeAfter = 0.0f;
    network.autoClose = c.player == Player::Watches;
    Build(network);
    Run(3.0f);  // started and loaded (or given up for now)
    int successes = 0, dismissals = 0, fails = 0, completions = 0;
    if (c.ad == Ad::Rewarded)
        rig.ads->ShowRewardedVideo([&] { ++successes; }, [&] { ++fails; }, [&] { ++completions; },
                                   "test_placement");
    else
        rig.ads->ShowInterstitial([&](bool watched) { watched ? ++successes : ++dismissals; },
                                  [&] { ++fails; }, [&] { ++completions; }, "test_placement");
    // Puts the advert on screen for two ticks. A close at this point comes 0.5 seconds into a 3
    // second advert, before a reward is earned.
    Run(0.5f);
    if (c.player == Player::ClosesAtOnce) rig.network->CloseAdvert();
    // Brings the total to 5.5 seconds, well past the advert's 3, so a second completion would also
    // have time to show up.
    Run(5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(successes, c.successes);
    // Closing an interstitial at once still counts as watched: "InterstitialClosedAtOnce" expects
    // one success and no dismissal.
    EXPECT_EQ(dismissals, c.dismissals);
    EXPECT_EQ(fails, c.fails);
    EXPECT_EQ(rig.network->Showing(), nullptr);
    EXPECT_FALSE(engine.Service<Platform::AudioService>().Get().IsPlaylistMuted());

    std::string available, watch;
    for (const json& record : AdEvents()) {
        // If an event was written more than once, the last record wins.
        if (record["name"] == "video_ads_available") available = record["parameters"]["result"];
        if (record["name"] == "video_ads_watch") watch = record["parameters"]["result"];
    }
    EXPECT_EQ(available, c.available);
    // A null `watch` is replaced before the comparison, because a std::string must not be compared
    // with a null pointer. It then matches the string no record has touched, meaning the event was
    // not sent.
    EXPECT_EQ(watch, c.watch ? c.watch : "");
}

// A rewarded advert closed early is dismissed, which the facade reports to the
// caller as a fail; one that fails to display ends with its completion alone.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RequestTest,
    ::testing::Values(
        RequestCase{"RewardedWatched", Ad::Rewarded, {}, Player::Watches, 1, 0, 0, "success", "watched"},
        RequestCase{
            "RewardedClosedEarly", Ad::Rewarded, {}, Player::ClosesAtOnce, 0, 0, 1, "success", "canceled"},
        RequestCase{"RewardedFailedToDisplay",
                    Ad::Rewarded,
                    {.displayFailureRate = 1.0f},
                    Player::Watches,
                    0,
                    0,
                    0,
                    "success",
                    nullptr},
        RequestCase{"RewardedNeverFilled",
                    Ad::Rewarded,
                    {.fillRate = 0.0f},
                    Player::Watches,
                    0,
                    0,
                    1,
                    "not_available",
                    nullptr},
        RequestCase{
            "InterstitialWatched", Ad::Interstitial, {}, Player::Watches, 1, 0, 0, "success", "watched"},
        RequestCase{"InterstitialClosedAtOnce",
                    Ad::Interstitial,
                    {},
                    Player::ClosesAtOnce,
                    1,
                    0,
                    0,
                    "success",
                    "watched"},
        RequestCase{"InterstitialFailedToDisplay",
                    Ad::Interstitial,
                    {.displayFailureRate = 1.0f},
                    Player::Watches,
                    0,
                    0,
                    1,
                    "success",
                    nullptr},
        RequestCase{"InterstitialNeverFilled",
                    Ad::Interstitial,
                    {.fillRate = 0.0f},
                    Player::Watches,
                    0,
                    0,
                    1,
                    "not_available",
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, AnAdvertOnScreenPlaysInRealTimeAndPaysOnlyAtItsEnd) {
    Build({.advertDuration = 4.0f, .closeAfter = 2.0f});
    Run(3.0f);
    int rewards = 0;
    rig.ads->ShowRewardedVideo([&] { ++rewards; }, nullptr, nullptr, "test_placement");
    engine.GetTime().SetTimeScale(0.0f);  // a paused game: the advert still runs
    // Ticks directly, since Run waits for game time, which stands still here. Twelve ticks are 3
    // real seconds of the 4 second advert, so the reward is not earned yet.
    for (int i = 0; i < 12; ++i) engine.Tick(STEP);
    // Stops the test if nothing is showing, because the lines below dereference the result.
    ASSERT_NE(rig.network->Showing(), nullptr);
    EXPECT_TRUE(rig.network->CanClose()) << "a rewarded advert may always be closed";
    EXPECT_FALSE(rig.network->Showing()->rewarded);
    // Six more ticks reach 4.5 seconds, past the advert's end. It stays on screen until it is
    // closed, so earned and paid can be told apart.
    for (int i = 0; i < 6; ++i) engine.Tick(STEP);
    EXPECT_TRUE(rig.network->Showing()->rewarded);
    EXPECT_EQ(rewards, 0) << "paid when the advert is closed";
    EXPECT_TRUE(rig.network->CloseAdvert());
    engine.Tick(STEP);
    EXPECT_EQ(rewards, 1);
    // Must be restored before Run is used again.
    engine.GetTime().SetTimeScale(1.0f);

    // An interstitial cannot be closed before its close delay.
    Run(3.0f);
    // The callbacks are optional: a request without them is shown and closed like any other.
    rig.ads->ShowInterstitial(nullptr, nullptr, nullptr, "test_placement");
    Run(1.0f);
    EXPECT_FALSE(rig.network->CloseAdvert());
    // The first attempt came after 1 second, inside the 2 second close delay; this brings the
    // total to 2.5.
    Run(1.5f);
    EXPECT_TRUE(rig.network->CloseAdvert());
}

TEST_F(MediationTest, TheBannerShowsOnceLoadedAndTheNetworkRecordsWhatItServed) {
    Build({.fillRate = 0.5f});
    Run(3.0f);
    int clicks = 0;
    rig.ads->ShowBanner("game_launch");
    rig.adapter->BannerClickedCallback = [&] { ++clicks; };
    EXPECT_TRUE(rig.network->IsBannerVisible());
    rig.network->ClickBanner();
    EXPECT_EQ(clicks, 1);
    rig.ads->HideBanner();
    EXPECT_FALSE(rig.network->IsBannerVisible());

    // The file is read after the network is gone, when its record is complete. The pointers in
    // `rig` must not be used from here on.
    engine.DestroyAll();
    std::vector<std::string> names;
    for (const json& record : ReadJsonLines(dir.Path() / SimulatedMediationNetwork::FILE_NAME))
        names.push_back(record["name"]);
    // Each name has to occur at least once; neither order nor count is checked.
    for (const char* expected :
         {"set_sdk_key", "initialize", "initialized", "interstitial_load", "rewarded_load", "banner_create",
          "banner_loaded", "banner_show", "banner_clicked", "banner_hide"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // Half the loads fill: of the first two adverts asked for, one came and one did not.
    EXPECT_NE(std::find(names.begin(), names.end(), "rewarded_load_failed"), names.end());
}

}  // namespace
