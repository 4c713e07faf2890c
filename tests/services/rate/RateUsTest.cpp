/*
 * Drives the rate prompt over a real preferences store in a temporary folder, with the clock, the
 * platform, the URL opener and the analytics file under the test's control. Launch stands for one
 * start of the app: it destroys the previous prompt and builds a new one over the same store, so
 * whatever survives it went through the preferences. One table of cases decides when the prompt
 * may open, a second one what a rating or a close leaves behind. Single tests cover store
 * addresses, settings parsing and the screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/PrefsExtensions.h"
#include "platform/AppInfo.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"
#include "services/ReadJsonLines.h"
#include "services/analytics/AppAnalytics.h"
#include "services/rate/RateUs.h"
#include "services/rate/UIRateUs.h"
#include "services/settings/StoreSettings.h"
#include "ui/UIRateStars.h"
#include "ui/UIRateUsLayout.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIInputSystem.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIView.h"

using Platform::RuntimePlatform;
using Tessel::Extensions::DateTime;
using Tessel::Extensions::DateTimeKind;
using Tessel::Extensions::PrefsExtensions;
using Tessel::Rate::RateSettings;
using Tessel::Rate::RateUs;

namespace {

// A fixed moment, a whole number of days after the Unix epoch, so no result depends on the real
// date.
const DateTime NOW =
    DateTime(DateTime::UNIX_EPOCH_TICKS + 19'844 * DateTime::TICKS_PER_DAY, DateTimeKind::Local);

// Fractions work: 2.9 gives 2 days and 21.6 hours before NOW. A negative count lies in the future,
// so -1 gives NOW plus one day.
DateTime DaysBefore(double days) {
    return DateTime(NOW.Ticks() - static_cast<std::int64_t>(days * DateTime::TICKS_PER_DAY),
                    DateTimeKind::Local);
}

// The order of the members matters. The store opens the folder of dir, so dir comes first, and the
// engine is declared after the store so that it is destroyed before it.
class RateUsTest : public ::testing::Test {
protected:
    RateUsTest() {
        // The prompt works on this same store, which lets tests plant saved state by writing to it
        // directly between two launches.
        engine.GetContainer().Bind(store);
        Platform::BuildScope scope(engine);
        analytics = &engine.CreateGameObject("Analytics").AddComponent<AppAnalytics>();
        // The file lies in the temporary folder, where RateEvents reads it back.
        analytics->SetFile(dir.Path() / AppAnalytics::FILE_NAME);
        analytics->SetClock([] { return 0.0; });
    }
    // The scene is torn down in the destructor body, while the store and the other members that
    // components may use still exist.
    ~RateUsTest() override { engine.DestroyAll(); }

    // One start of the app: a fresh prompt over the same preferences.
    RateUs& Launch(RateSettings settings, RuntimePlatform platform = RuntimePlatform::Android,
                   const std::string& version = "1.0") {
        // The pointer is null on the first launch. Later the old prompt has to be gone before the
        // new one is created, or two of them would work on the same store.
        if (rate) engine.DestroyImmediate(rate->GetGameObject());
        Platform::AppInfo& app = engine.Service<Platform::AppInfo>();
        app.SetRunningPlatform(platform);
        app.SetVersion(version);
        // Records the address instead of leaving the test, and reports success as a working opener
        // would.
        app.SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        StoreSettings pages;
        pages.androidStoreUrl = "https://store.example/details";
        pages.iosStoreUrl = "itms-apps://store.example/app/id";
        // The id is appended directly to the iOS address above, which is why that one ends in
        // "id".
        pages.iosAppId = "123";
        Platform::BuildScope scope(engine);
        rate = &engine.CreateGameObject("RateUs").AddComponent<RateUs>();
        rate->Configure(settings);
        rate->SetStorePages(pages);
        // The lambda reads the member at the time of the call, so a test can move the clock after
        // Launch by assigning now.
        rate->SetClock([this] { return now; });
        subscriptions.clear();
        // The counters are not reset by Launch, so they add up over all launches of a test.
        subscriptions.emplace_back(rate->Requested(), [this] { ++requested; });
        subscriptions.emplace_back(rate->Closed(), [this] { ++closed; });
        return *rate;
    }

    // Builds settings with a single rule on the number of ended games. With a target of 0 there is
    // nothing to reach, so tests that are not about the count need not report any battles.
    static RateSettings GameEnded(int target, bool enablePrefs = true, int cooldownDays = 0,
                                  bool showAgain = false) {
        RateSettings settings;
        // The third value tells whether the count is kept in the preferences; with false it starts
        // from zero after a relaunch.
        settings.constraints = {{RateUs::GAME_ENDED, target, enablePrefs}};
        settings.cooldownBetweenShowingsInDays = cooldownDays;
        settings.showAgainAfterApplicationUpdate = showAgain;
        return settings;
    }

    // Returns the parameters of the rating events from the whole test, in file order. Earlier
    // events come back on later calls too, so a test that rates twice looks at back().
    std::vector<nlohmann::json> RateEvents() {
        // Recent events may still sit in the buffer, and the file would miss them without this.
        analytics->SendBufferForce();
        std::vector<nlohmann::json> events;
        for (const auto& record : ReadJsonLines(dir.Path() / AppAnalytics::FILE_NAME))
            if (record["name"] == "rate_us") events.push_back(record["parameters"]);
        return events;
    }

    TempPrefsDir dir;
    Platform::Preferences store{dir.Path()};
    Platform::Engine engine;
    AppAnalytics* analytics = nullptr;
    RateUs* rate = nullptr;
    DateTime now = NOW;
    int requested = 0, closed = 0;
    std::vector<std::string> opened;
    std::vector<Platform::Subscription> subscriptions;
};

// The defaults describe an Android install with no battles, no cooldown and no earlier rating, for
// which the prompt stays closed. A row names just what differs from that.
struct RuleCase {
    const char* name;
    RuntimePlatform platform = RuntimePlatform::Android;
    int battlesBefore = 0;  // reported in the launch before
    int battlesAfter = 0;   // reported in this launch
    bool enablePrefs = true;
    int cooldownDays = 0;
    // Counted back from NOW. When empty, no timestamp is written, as on an install where the
    // prompt was never closed.
    std::optional<double> daysSinceClose = std::nullopt;
    // When set, the store is marked as rated on this version.
    std::optional<std::string> ratedVersion = std::nullopt;
    bool showAgain = false;
    // The version of the second launch; the first one runs as 1.0 in all cases.
    const char* version = "1.0";
    bool opens = false;
};

// GoogleTest finds this overload by argument type and prints the case name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RateRulesTest : public RateUsTest, public ::testing::WithParamInterface<RuleCase> {};

// "game_ended" must reach 3 over the launches; then the cooldown since the last
// close and the rated version decide.
TEST_P(RateRulesTest, OpensOnlyWhenEveryCheckPasses) {
    const RuleCase& c = GetParam();
    const RateSettings settings = GameEnded(3, c.enablePrefs, c.cooldownDays, c.showAgain);
    // The first launch only gathers the earlier battles; its counts reach the second one through
    // the store, if they are kept.
    Launch(settings, c.platform);
    for (int i = 0; i < c.battlesBefore; ++i) rate->HandleConstraint(RateUs::GAME_ENDED, 1);
    // Saved state is planted between the launches, so the second prompt meets it as left over from
    // an earlier run.
    if (c.daysSinceClose)
        PrefsExtensions::SetDateTime(store, RateUs::LAST_TIMESTAMP_KEY, DaysBefore(*c.daysSinceClose));
    if (c.ratedVersion) {
        PrefsExtensions::SetBool(store, RateUs::WAS_RATED_KEY, true);
        store.SetString(RateUs::RATED_VERSION_KEY, *c.ratedVersion);
    }
    Launch(settings, c.platform, c.version);
    for (int i = 0; i < c.battlesAfter; ++i) rate->HandleConstraint(RateUs::GAME_ENDED, 1);
    rate->TryRequest("win_not_rated");
    // The counter spans both launches, so a request raised during the first one would fail here as
    // well.
    EXPECT_EQ(requested, c.opens ? 1 : 0);
    EXPECT_EQ(rate->IsOpen(), c.opens);
}

// With a target of 3, two battles before and one after the relaunch open the prompt, but if counts
// are not kept just 1 remains and it stays closed. The cooldown limit is inclusive: 2.9 of 3 days
// blocks, exactly 3.0 passes, and no timestamp passes even 30 days. A rated install is asked again
// only if showAgain is set and the versions differ, and "1.0-RC" differs from "1.0-rc" because
// case counts. Designated initialisers must keep the order of the fields in RuleCase.
INSTANTIATE_TEST_SUITE_P(
    Launches, RateRulesTest,
    ::testing::Values(
        RuleCase{.name = "FreshInstallBeforeThreeBattles", .battlesAfter = 2},
        RuleCase{.name = "FreshInstallAfterThreeBattles", .battlesAfter = 3, .opens = true},
        RuleCase{.name = "BattlesCountAcrossLaunches", .battlesBefore = 2, .battlesAfter = 1, .opens = true},
        RuleCase{.name = "CountsNotKeptAreLostOnRelaunch",
                 .battlesBefore = 2,
                 .battlesAfter = 1,
                 .enablePrefs = false},
        RuleCase{.name = "WithinTheCooldown", .battlesAfter = 3, .cooldownDays = 3, .daysSinceClose = 2.9},
        RuleCase{.name = "AfterTheCooldown",
                 .battlesAfter = 3,
                 .cooldownDays = 3,
                 .daysSinceClose = 3.0,
                 .opens = true},
        RuleCase{
            .name = "FreshInstallPassesAnyCooldown", .battlesAfter = 3, .cooldownDays = 30, .opens = true},
        RuleCase{
            .name = "RatedIsNeverAskedAgain", .battlesAfter = 3, .ratedVersion = "0.9", .version = "1.0"},
        RuleCase{.name = "RatedAskedAgainAfterAnUpdate",
                 .battlesAfter = 3,
                 .ratedVersion = "0.9",
                 .showAgain = true,
                 .version = "1.0",
                 .opens = true},
        RuleCase{.name = "RatedNotAskedAgainOnTheSameVersion",
                 .battlesAfter = 3,
                 .ratedVersion = "1.0",
                 .showAgain = true,
                 .version = "1.0"},
        RuleCase{.name = "VersionsCompareExactly",
                 .battlesAfter = 3,
                 .ratedVersion = "1.0-RC",
                 .showAgain = true,
                 .version = "1.0-rc",
                 .opens = true},
        RuleCase{.name = "NeverOnIos", .platform = RuntimePlatform::IPhonePlayer, .battlesAfter = 3},
        RuleCase{
            .name = "NeverOnTheDesktopPlatform", .platform = RuntimePlatform::Desktop, .battlesAfter = 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    int stars;  // 0: closed without rating
    // The limit lies between three and four stars: 3 stays in the game, 4 and 5 lead to the store.
    bool opensStore;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class RateOutcomeTest : public RateUsTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RateOutcomeTest, IsReportedStartsTheCooldownAndSendsGoodRatingsToTheStore) {
    const OutcomeCase& c = GetParam();
    Launch(GameEnded(0, true, 3, true), RuntimePlatform::Android, "2.0");
    rate->Request("settings_not_rated");
    ASSERT_TRUE(rate->IsOpen());
    // One day passes between opening and closing, so the timestamp checked below proves that the
    // cooldown starts at the close and not at the request.
    now = DaysBefore(-1);
    if (c.stars > 0)
        rate->Rate(c.stars);
    else
        rate->Close();
    // Rating closes the prompt too, so the event is expected once on either path.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rate->IsOpen());
    // The placement given to Request comes back as the reason, and a close without rating is
    // reported as 0 stars.
    const nlohmann::json reported = {{"show_reason", "settings_not_rated"}, {"rate_result", c.stars}};
    EXPECT_EQ(RateEvents(), std::vector<nlohmann::json>{reported});
    EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{"https://store.example/details?id=tessel.game"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(rate->WasRated(), c.stars > 0);
    EXPECT_EQ(rate->RatedVersion(), c.stars > 0 ? "2.0" : "");
    EXPECT_EQ(rate->LastClosedTimestamp().ToBinary(), now.ToBinary());
    // Rated: hidden from the settings until the next version; closed: still offered.
    EXPECT_EQ(rate->CanShow(), c.stars == 0);
    // The clock has not moved since the close, so the three day cooldown is still running, and
    // CanShow is true all the same: it depends on the rating and the version. In the rated cases
    // 2.1 differs from the saved 2.0, which offers the prompt again.
    Launch(GameEnded(0, true, 3, true), RuntimePlatform::Android, "2.1");
    EXPECT_TRUE(rate->CanShow());
}

INSTANTIATE_TEST_SUITE_P(Ratings, RateOutcomeTest,
                         ::testing::Values(OutcomeCase{"Closed", 0, false},
                                           OutcomeCase{"ThreeStars", 3, false},
                                           OutcomeCase{"FourStars", 4, true},
                                           OutcomeCase{"FiveStars", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, StoreAddressesFollowThePlatformAndAnUnknownConstraintIsIgnored) {
    // Has to exist before the messages it looks for are logged.
    Platform::LogCapture log;
    EXPECT_EQ(Launch({}, RuntimePlatform::Android).StoreUrl(),
              "https://store.example/details?id=tessel.game");
    EXPECT_EQ(Launch({}, RuntimePlatform::IPhonePlayer).StoreUrl(),
              "itms-apps://store.example/app/id123?action=write-review");
    EXPECT_EQ(Launch({}, RuntimePlatform::Desktop).StoreUrl(), "");
    // Five stars would open the store on Android. The desktop has an empty address, so a warning
    // is logged and nothing is opened.
    rate->Rate(5);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[RateUs] Unable to open URL, invalid OS"));
    EXPECT_TRUE(opened.empty());

    Launch(GameEnded(1));
    // The target is 1, so an amount booked on the wrong rule would show in the count below.
    rate->HandleConstraint("no_such_thing", 1);
    EXPECT_TRUE(log.Contains("Handle constraint no_such_thing failed."));
    EXPECT_EQ(rate->ConstraintCount(RateUs::GAME_ENDED), 0);
}

TEST_F(RateUsTest, SettingsReadCleanAndBadConstraintsAreSkipped) {
    std::vector<std::string> problems;
    // Of the four constraints the first is complete, the second lacks its target, the third lacks
    // its id and the last is not an object. The cooldown is negative and the estimate lies above
    // five stars.
    const nlohmann::json json = {
        {"constraints",
         {{{"id", "game_ended"}, {"target_amount", 2}}, {{"id", "game_ended"}}, {{"target_amount", 1}}, 7}},
        {"cooldown_between_showings_in_days", -1},
        {"estimate_on_open", 6}};
    const RateSettings settings = RateSettings::FromJson(json, "services/rate.json", problems);
    ASSERT_EQ(settings.constraints.size(), 1u);
    EXPECT_EQ(settings.constraints[0].TargetAmount, 2);
    // Values out of range are replaced by 0 rather than rejecting the whole file.
    EXPECT_EQ(settings.cooldownBetweenShowingsInDays, 0);
    EXPECT_EQ(settings.estimateOnOpen, 0);
    // Three bad constraints, the cooldown and the estimate make five.
    EXPECT_EQ(problems.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file name.
    for (const std::string& problem : problems)
        EXPECT_EQ(problem.rfind("services/rate.json: ", 0), 0u) << problem;
}

// The screen: the stars set the slider in whole stars, rating needs at least one.
TEST_F(RateUsTest, TheScreenOpensOnRequestAndRatesTheStarsChosen) {
    engine.Service<UIInputSystem>();
    RateSettings settings = GameEnded(0);
    settings.estimateOnOpen = 0;
    Launch(settings);
    // The prompt is bound before the layout is built, so the screen can find it. Another Launch
    // would destroy the bound prompt, so this test launches once.
    engine.GetContainer().Bind(*rate);
    UIRateUsLayout layout;
    {
        Platform::BuildScope scope(engine);
        Platform::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<UICanvas>();
        layout = UIRateUsLayout::Build(canvas, {270, 480});
    }
    EXPECT_FALSE(layout.view->IsVisible()) << "the prompt starts closed";
    rate->Request("win_not_rated");
    EXPECT_TRUE(layout.view->IsVisible());
    EXPECT_FALSE(layout.rateButton->IsClickable()) << "no star chosen yet";

    // Indexes start at 0, so button 3 is the fourth star and sets the slider to 4.
    ASSERT_TRUE(layout.starButtons[3]->Click());
    EXPECT_FLOAT_EQ(layout.slider->Value(), 4.0f);
    EXPECT_EQ(layout.stars->Lit(), 4);
    EXPECT_TRUE(layout.rateButton->IsClickable());
    // Rounding to the nearest star would give 2; the expected 3 is also the rating sent below.
    layout.slider->SetValue(2.3f);
    EXPECT_FLOAT_EQ(layout.slider->Value(), 3.0f) << "rounded up to whole stars";

    ASSERT_TRUE(layout.rateButton->Click());
    EXPECT_FALSE(layout.view->IsVisible());
    EXPECT_TRUE(rate->WasRated());
    EXPECT_TRUE(opened.empty()) << "three stars do not open the store";
    EXPECT_EQ(RateEvents().back()["rate_result"], 3);

    // The prompt is already rated and showAgain is off, yet Request opens it: those rules hold
    // back TryRequest, not a direct request.
    rate->Request("settings_not_rated");
    EXPECT_FLOAT_EQ(layout.slider->Value(), 0.0f) << "each prompt opens on the opening value";
    ASSERT_TRUE(layout.closeButton->Click());
    EXPECT_EQ(RateEvents().back()["rate_result"], 0);
}

}  // namespace
