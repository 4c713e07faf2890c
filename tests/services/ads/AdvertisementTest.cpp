/*
 * Drives the advertisement facade through adapters that answer at once, late, twice or not at all,
 * and checks callbacks, interstitial pacing, music muting and analytics records. The shared
 * fixture wires store, analytics, adapter and facade in Build, which a test calls before making
 * requests unless it does its own wiring. Time moves only through engine ticks, so delays and
 * cooldowns are exact. A request passes from the facade to the adapter, whose answers return as
 * callbacks, and the analytics file is read back afterwards. The last tests cover settings parsing
 * and the stored privacy consent.
 */
#include <gtest/gtest.h>

#include "extensions/PrefsExtensions.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"
#include "services/ReadJsonLines.h"
#include "services/ads/Advertisement.h"
#include "services/ads/EmptyAdAdapter.h"
#include "services/ads/PrivacyConsent.h"
#include "services/analytics/AppAnalytics.h"

using namespace Tessel::Advertisement;
using nlohmann::json;
using Platform::LogCapture;
using Platform::LogLevel;

namespace {

constexpr float STEP = 0.25f;  // exact in binary, so game time lands on whole seconds

// An adapter that answers a shown rewarded advert twice, as a faulty network might.
class DoubleAnsweringAdapter final : public AdAdapter {
public:
    bool IsInterstitialAvailable() const override { return true; }
    bool IsRewardedAvailable() const override { return true; }

protected:
    void OnInitialize() override { Fire(InitializeCallback); }
    bool OnShowInterstitial() override { return false; }  // refuses without answering
    bool OnShowBanner() override { return true; }
    bool OnHideBanner() override { return true; }
    // All six callbacks fire before this returns true, so the facade has to cope with answers that
    // arrive while it is still inside its own show call, and with a fail that follows a success.
    bool OnShowRewarded() override {
        for (int i = 0; i < 2; ++i) {
            Fire(RewardedSuccessCallback);
            Fire(RewardedFailCallback);
            Fire(RewardedCompleteCallback);
        }
        return true;
    }
};

class AdvertisementTest : public ::testing::Test {
protected:
    // Passing false for withAdapter leaves the facade configured for the empty adapter but without
    // one registered. The adapter component still exists, so the pointer is set either way.
    void Build(EmptyAdAdapter::Settings adapterSettings = {}, bool withAdapter = true) {
        store = std::make_unique<Platform::Preferences>(dir.Path());
        engine.GetContainer().Bind(*store);
        // The scope lasts until Build returns, so the components are added, configured and
        // connected within it.
        Platform::BuildScope scope(engine);
        Platform::GameObject& services = engine.CreateGameObject("Services");
        analytics = &services.AddComponent<AppAnalytics>();
        analytics->SetFile(dir.Path() / AppAnalytics::FILE_NAME);
        // A constant clock keeps the time given to analytics independent of the machine.
        analytics->SetClock([] { return 0.0; });
        adapter = &services.AddComponent<EmptyAdAdapter>();
        adapter->Configure(adapterSettings);
        advertisement = &services.AddComponent<Advertisement>();
        AdvertisementSettings settings;
        settings.enableEmptyAdapter = true;
        advertisement->Configure(settings);
        if (withAdapter) advertisement->AddAdapter(*adapter, AdvType::Empty);
    }
    // The store is declared after the engine and would be destroyed before it. Destroying the
    // objects here, while every member is still alive, keeps components from outliving the store.
    ~AdvertisementTest() override { engine.DestroyAll(); }

    // Does nothing if the time has already been reached, so targets within a test must rise.
    // Targets that are multiples of STEP are hit exactly, for example 31 after 124 ticks.
    void RunUntil(float seconds) {
        while (engine.GetTime().GameTime() < seconds) engine.Tick(STEP);
    }
    // Buffered records must be flushed first, or the file would lack the latest ones. The result
    // holds everything written so far in the test, not only what is new since the last call.
    std::vector<json> AdEvents() {
        analytics->SendBufferForce();
        return ReadJsonLines(dir.Path() / AppAnalytics::FILE_NAME);
    }
    Platform::AudioManager& Audio() { return engine.Service<Platform::AudioService>().Get(); }

    TempPrefsDir dir;
    Platform::Engine engine;
    std::unique_ptr<Platform::Preferences> store;
    // These three point at components created by Build and do not own them. They stay null in a
    // test that skips Build, apart from what it sets itself.
    AppAnalytics* analytics = nullptr;
    EmptyAdAdapter* adapter = nullptr;
    Advertisement* advertisement = nullptr;
};

struct InterstitialStep {
    float time;  // game seconds at the request
    int level;
    bool shown;
    int countAfter;
};

TEST_F(AdvertisementTest, InterstitialsFollowLevelCountAndCooldownRules) {
    Build();
    // A showing needs level 3 or above, three counted refusals and the cooldown. The steps share
    // state, so their order matters. After the showing at 31, the request at 40 is too early,
    // while 61 is exactly 30 seconds later and passes, so the bound is inclusive. A cooldown
    // refusal leaves the count alone, and a showing sets it to 0.
    const std::vector<InterstitialStep> steps = {
        {0, 1, false, 1},    // early levels never show but count
        {0, 2, false, 2},
        {10, 3, false, 3},   // fewer than three refused requests
        {10, 3, false, 3},   // cooldown since launch: not counted
        {31, 3, true, 0},
        {32, 4, false, 1},
        {33, 4, false, 2},
        {34, 4, false, 3},
        {40, 4, false, 3},   // 9 s after the last one
        {61, 4, true, 0},
        {62, 2, false, 1},   // back on an early level the count still grows
    };
    for (const InterstitialStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "t=" << step.time << " level " << step.level);
        RunUntil(step.time);
        // A showing is recognised by a change of this timestamp, so a step expected to show must
        // come at a later time than the previous showing.
        const float before = advertisement->LastInterstitialShowingTimestamp();
        int acts = 0;
        advertisement->TryShowInterstitial([&] { ++acts; }, "win_continue_click", step.level);
        // The action carries the game onwards, so it must run once whether the advert was shown or
        // refused; otherwise the player would be stuck or advance twice.
        EXPECT_EQ(acts, 1);
        EXPECT_EQ(advertisement->LastInterstitialShowingTimestamp() != before, step.shown);
        EXPECT_EQ(advertisement->InterstitialRequestsCount(), step.countAfter);
        EXPECT_FALSE(Audio().IsPlaylistMuted());
    }
}

TEST_F(AdvertisementTest, MusicIsMutedWhileTheAdvertPlaysAndFollowsTheSettingAfter) {
    Build({.answerDelay = 2});
    RunUntil(40);
    // At 40 seconds the cooldown is over, so these three requests are refused by the count alone.
    // The fourth is the one that shows.
    for (int i = 0; i < 3; ++i) advertisement->TryShowInterstitial(nullptr, "lose", 5);
    int acts = 0;
    advertisement->TryShowInterstitial([&] { ++acts; }, "lose", 5);
    EXPECT_TRUE(Audio().IsPlaylistMuted());
    EXPECT_EQ(acts, 0);
    // The advert started at 40 with a delay of 2 answers at 42, so 43 is past it. Until then the
    // action must wait and the music stays muted.
    RunUntil(43);
    EXPECT_EQ(acts, 1);
    EXPECT_FALSE(Audio().IsPlaylistMuted());

    // The setting is changed after the first advert has restored the music. The rewarded advert
    // started at 43 answers at 45, and closing it must leave the music muted instead of switching
    // it on regardless.
    Tessel::Extensions::PrefsExtensions::SetBool(*store, Advertisement::MUSIC_VOLUME_KEY, false);
    advertisement->ShowRewardedVideo(nullptr, nullptr, nullptr, "add_soft_in_store");
    RunUntil(46);
    EXPECT_TRUE(Audio().IsPlaylistMuted());  // the player switched music off
}

struct RewardedCase {
    const char* label;
    EmptyAdAdapter::Settings adapter;
    int rewards, fails;
    const char* watchResult;  // null: no advert closed
    const char* available;
    // A rewarded advert watched to the end also moves the interstitial timestamp, so the player
    // does not get an interstitial straight after it. One closed early or not available leaves it
    // alone.
    bool startsCooldown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RewardedCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.label; }

class RewardedOutcomeTest : public AdvertisementTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOutcomeTest, PaysTheRewardOnceOnlyWhenWatchedAndAlwaysCompletes) {
    const RewardedCase& c = GetParam();
    Build(c.adapter);
    // Starting at 50 makes a stamped time clearly greater than the initial zero; a stamp made at
    // time 0 could not be told apart. Running on to 55 covers the longest delay in the cases, 3
    // seconds.
    RunUntil(50);
    int rewards = 0, fails = 0, completions = 0;
    advertisement->ShowRewardedVideo([&] { ++rewards; }, [&] { ++fails; }, [&] { ++completions; },
                                     "multiply_soft_on_win");
    RunUntil(55);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(fails, c.fails);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Audio().IsPlaylistMuted());
    EXPECT_EQ(advertisement->LastInterstitialShowingTimestamp() > 0, c.startsCooldown);

    std::vector<std::string> names;
    // Every record in the file has to match the request, so an unrelated analytics event would
    // fail here too.
    for (const json& record : AdEvents()) {
        names.push_back(record["name"]);
        EXPECT_EQ(record["parameters"]["ad_type"], "rewarded");
        EXPECT_EQ(record["parameters"]["placement"], "multiply_soft_on_win");
        EXPECT_EQ(record["parameters"]["connection"], true);
        if (record["name"] == "video_ads_watch") {
            EXPECT_EQ(record["parameters"]["result"], c.watchResult);
        }
        if (record["name"] == "video_ads_available") {
            EXPECT_EQ(record["parameters"]["result"], c.available);
        }
    }
    // With a delay, the show call returns first, and availability is logged before the advert
    // starts. The order thus depends on when the adapter answers, and both orders are accepted
    // behaviour. When nothing could be shown, availability is the only record.
    if (c.watchResult && c.adapter.answerDelay == 0)  // answered inside the request: availability comes last
        EXPECT_EQ(names, (std::vector<std::string>{"video_ads_started", "video_ads_watch", "video_ads_available"}));
    else if (c.watchResult)
        EXPECT_EQ(names, (std::vector<std::string>{"video_ads_available", "video_ads_started", "video_ads_watch"}));
    else
        EXPECT_EQ(names, (std::vector<std::string>{"video_ads_available"}));
}

// The last argument names each case after its label, so labels must be unique and hold only
// characters GoogleTest accepts in test names, with no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Rewarded, RewardedOutcomeTest,
    ::testing::Values(RewardedCase{"Watched", {}, 1, 0, "watched", "success", true},
                      RewardedCase{"WatchedLater", {.answerDelay = 3}, 1, 0, "watched", "success", true},
                      RewardedCase{"ClosedEarly", {.closesWithoutReward = true}, 0, 1, "canceled", "success", false},
                      RewardedCase{"NotAvailable", {.isNotWorking = true}, 0, 1, nullptr, "not_available", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdvertisementTest, ARewardAnsweredTwiceIsPaidOnce) {
    // Build is not used because it would wire in the empty adapter. The store is still bound by
    // hand before the facade is added.
    store = std::make_unique<Platform::Preferences>(dir.Path());
    engine.GetContainer().Bind(*store);
    Platform::GameObject& services = engine.CreateGameObject("Services");
    auto& faulty = services.AddComponent<DoubleAnsweringAdapter>();
    {
        Platform::BuildScope scope(engine);
        advertisement = &services.AddComponent<Advertisement>();
        AdvertisementSettings settings;
        // Forcing the type makes the facade choose the adapter registered under that same type
        // below; the two values have to agree.
        settings.isForceSetupAdapter = true;
        settings.forceSetupAdapter = AdvType::AdsKit;
        advertisement->Configure(settings);
        advertisement->AddAdapter(faulty, AdvType::AdsKit);
    }
    int rewards = 0, fails = 0, completions = 0;
    advertisement->ShowRewardedVideo([&] { ++rewards; }, [&] { ++fails; }, [&] { ++completions; }, "lose");
    // Out of two successes, two fails and two completes, only the first success and one complete
    // may reach the caller. A fail after a paid reward must be swallowed, or the game would report
    // both outcomes.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(completions, 1);

    // A refusal that never answers still ends the request.
    LogCapture log;
    int interstitialFails = 0, interstitialCompletions = 0;
    // This adapter claims an interstitial is available, then returns false without firing
    // anything, so the facade itself has to deliver the single fail and the single complete.
    advertisement->ShowInterstitial(nullptr, [&] { ++interstitialFails; }, [&] { ++interstitialCompletions; }, "lose");
    EXPECT_EQ(interstitialFails, 1);
    EXPECT_EQ(interstitialCompletions, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Advertisement] Can't show interstitial ad"));
}

TEST_F(AdvertisementTest, ASecondRewardedRequestWhileOneIsOnScreenIsRefused) {
    Build({.answerDelay = 2});
    int firstRewards = 0, firstCompletions = 0, secondFails = 0, secondCompletions = 0;
    advertisement->ShowRewardedVideo([&] { ++firstRewards; }, nullptr, [&] { ++firstCompletions; }, "a");
    // The refusal arrives inside this call, with no tick between. It must not replace the
    // callbacks of the first request, which is still waiting and is rewarded at 2 seconds.
    advertisement->ShowRewardedVideo(nullptr, [&] { ++secondFails; }, [&] { ++secondCompletions; }, "b");
    EXPECT_EQ(secondFails, 1);
    EXPECT_EQ(secondCompletions, 1);
    RunUntil(3);
    EXPECT_EQ(firstRewards, 1);
    EXPECT_EQ(firstCompletions, 1);
    // A third request proves that the slot is free again once the first has ended: started at 3,
    // it answers at 5, before the run stops at 6.
    int thirdRewards = 0;
    advertisement->ShowRewardedVideo([&] { ++thirdRewards; }, nullptr, nullptr, "c");
    RunUntil(6);
    EXPECT_EQ(thirdRewards, 1);
}

TEST_F(AdvertisementTest, WithoutTheChosenAdapterEveryRequestStillEnds) {
    LogCapture log;
    Build({}, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Advertisement] No adapter Empty"));
    // Started with adverts off, so whoever waits for the facade goes on.
    EXPECT_TRUE(advertisement->IsInitialized());
    EXPECT_FALSE(advertisement->IsRewardedAvailable());
    RunUntil(40);
    int acts = 0;
    // Level 9 at 40 seconds meets the level and cooldown rules, and five requests exceed the three
    // refusals the count rule wants. The action must still run once per request although no
    // adapter can show anything.
    for (int i = 0; i < 5; ++i) advertisement->TryShowInterstitial([&] { ++acts; }, "lose", 9);
    EXPECT_EQ(acts, 5);
    int fails = 0, completions = 0;
    advertisement->ShowRewardedVideo(nullptr, [&] { ++fails; }, [&] { ++completions; }, "lose");
    EXPECT_EQ(fails + completions, 2);
    // Nothing is checked afterwards: the point is that the call returns normally without an
    // adapter.
    advertisement->ShowBanner("game_launch");
}

TEST_F(AdvertisementTest, TheEmptyAdapterInitialisesAtOnceAndABannerReplacesTheLastOne) {
    // The capture starts before Build, so the later check that nothing was hidden covers start-up
    // as well as the first banner.
    LogCapture log;
    Build();
    EXPECT_TRUE(advertisement->IsInitialized());
    EXPECT_EQ(advertisement->CurrentAdapter(), adapter);
    advertisement->ShowBanner("game_launch");
    EXPECT_EQ(advertisement->CurrentBannerAd(), adapter);
    EXPECT_EQ(advertisement->BannerPlacement(), "game_launch");
    EXPECT_FALSE(log.Contains("Hide banner"));
    // The facade hides the current banner before it shows another, which is why the hide message
    // appears only now, and the placement changes to the new one.
    advertisement->ShowBanner("other");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[EmptyAdAdapter] Hide banner"));
    EXPECT_EQ(advertisement->BannerPlacement(), "other");
    advertisement->HideBanner();
    EXPECT_EQ(advertisement->CurrentBannerAd(), nullptr);
}

TEST_F(AdvertisementTest, AnInterstitialClosedEarlyIsReportedCanceledAndStillResetsTheCount) {
    Build({.closesWithoutReward = true});
    RunUntil(31);
    // At 31 seconds the cooldown is over, so these three requests only raise the count to 3 and
    // the next one shows. With no delay set, it is closed inside that call.
    for (int i = 0; i < 3; ++i) advertisement->TryShowInterstitial(nullptr, "lose", 3);
    advertisement->TryShowInterstitial(nullptr, "fillbox-continue-click", 3);
    EXPECT_EQ(advertisement->InterstitialRequestsCount(), 0);
    const std::vector<json> records = AdEvents();
    // The refused requests leave no records, so all three belong to the advert that showed. The
    // assertion also guards the index below, where the watch record comes second, as it does for a
    // rewarded advert answered at once.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]["name"], "video_ads_watch");
    EXPECT_EQ(records[1]["parameters"],
              (json{{"ad_type", "interstitial"}, {"placement", "fillbox-continue-click"}, {"result", "canceled"},
                    {"connection", true}}));
}

TEST(AdvertisementSettings, TheShippedFileReadsCleanAndABadFieldKeepsItsDefault) {
    // The path is built from a macro that the build has to define as the source folder, so the
    // test reads the real settings from the source tree and not a copy.
    std::ifstream input(std::filesystem::path(TESSEL_SOURCE_DIR) / "content" / AdvertisementSettings::REFERENCE);
    // It starts as false so that a true result can only come from the parser. The second call must
    // then turn it back to false.
    bool ok = false;
    AdvertisementSettings shipped = AdvertisementSettings::FromJson(json::parse(input), "services/ads.json", ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(shipped.enableEmptyAdapter) << "the game ships with the mediation adapter";

    LogCapture log;
    // The three mistakes are a number out of range, an unknown name and text in a nested number.
    // None stops the others from being reported, each field keeps its own default, and the nested
    // one is named by its dotted path.
    AdvertisementSettings bad = AdvertisementSettings::FromJson(
        json{{"show_after_clicks", -1}, {"force_setup_adapter", "Other"}, {"empty_adapter", {{"answer_delay", "x"}}}},
        "services/ads.json", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bad.showAfterClicks, 3);
    EXPECT_EQ(bad.forceSetupAdapter, AdvType::Empty);
    EXPECT_EQ(bad.emptyAdapter.answerDelay, 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "services/ads.json: show_after_clicks: must be"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "services/ads.json: empty_adapter.answer_delay: must be"));
}

TEST(PrivacyConsent, IsStoredAsABooleanUnderItsKey) {
    TempPrefsDir dir;
    Platform::Preferences store(dir.Path());
    // With nothing stored yet the answer must be no, so a new player counts as not having
    // accepted.
    EXPECT_FALSE(PrivacyConsent::WasAccepted(store));
    PrivacyConsent::SetAccepted(store, true);
    // Reads the key directly as an integer to pin the stored form, 1 for true. Changing the key or
    // the form would lose the consent players have already given.
    EXPECT_EQ(store.GetInt("privacy_accepted"), 1);
    EXPECT_TRUE(PrivacyConsent::WasAccepted(store));
}

}  // namespace
