/*
 * Checks what the game pays for the time between two starts and how that offer takes turns with a
 * full reward box. Each OfflineRun plays one start on a folder, so a sequence of runs with a
 * manual clock moved between them stands for closing and reopening the game. The stored last
 * launch links the runs: a start reads it, works out the reward and replaces it with the present
 * time. The check happens in the first frame, and its result decides whether the box may open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "extensions/PrefsExtensions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/WallClock.h"
#include "progression/Fillbox.h"
#include "progression/IPlayerProgress.h"
#include "progression/IRewardBoxFlow.h"
#include "progression/InitialFillboxChecker.h"
#include "progression/MetaController.h"
#include "progression/OfflineEarning.h"
#include "progression/TempPrefsDir.h"
#include "progression/currency/Currency.h"
#include "progression/currency/CurrencyManager.h"
#include "ui/UIOfflineEarning.h"

using namespace std::chrono_literals;
using Tessel::Currency::Currency;
using Tessel::Currency::CurrencyManager;
using Tessel::Extensions::DateTime;
using Tessel::Extensions::PrefsExtensions;

namespace {

// Keeps the level fixed, since the offline rate depends on the upgrade level and not on the
// player's progress.
struct FirstLevel : IPlayerProgress {
    int AbsoluteLevelNum() const override { return 1; }
};

struct FakeFlow : IRewardBoxFlow {
    Platform::Event<> stageWon;
    std::vector<std::string> raised;
    Platform::Event<>& StageWon() override { return stageWon; }
    void RaiseUIEvent(const std::string& eventString) override { raised.push_back(eventString); }
};

// One run of the game's start: the store of a folder that outlives the run, the
// balance (30 soft per hour at offline level 1, 40 at level 2) and a manual calendar.
class OfflineRun {
public:
    // The folder and the clock belong to the test and have to outlive the run, which only borrows
    // them.
    OfflineRun(const TempPrefsDir& dir, Platform::ManualWallClock& clock, int offlineLevel = 1,
               bool fullBox = false)
        : store(std::make_unique<Platform::Preferences>(dir.Path())) {
        Platform::Container& container = engine.GetContainer();
        container.Bind(*store);
        container.Bind<IRewardBoxFlow>(flow);
        container.Bind<IPlayerProgress>(progress);
        container.Bind<Platform::WallClock>(clock);
        std::vector<std::unique_ptr<Currency>> list;
        list.push_back(std::make_unique<Currency>("Soft", 0));
        auto& currencies =
            engine.CreateGameObject("Currencies").AddComponent<CurrencyManager>(std::move(list));
        container.Bind(currencies);
        MetaConfig config;
        config._offlineEarning.Start = 30;
        config._offlineEarning.GainBalance = {{1, 10}};
        meta = &engine.CreateGameObject("Meta").AddComponent<MetaController>(config);
        // The level is set before the first frame, in which the reward is worked out from it.
        meta->SetPlayerOfflineLevel(offlineLevel);
        container.Bind(*meta);
        earning = &engine.CreateGameObject("OfflineEarning").AddComponent<OfflineEarning>();
        container.Bind(*earning);
        // The box is filled before the checker is added, so the first frame already finds it full.
        if (fullBox) {
            Fillbox& box = engine.CreateGameObject("Fillbox").AddComponent<Fillbox>(RewardRule{});
            box.SetProgress(1.0f);
            container.Bind(box);
            engine.CreateGameObject("Checker").AddComponent<InitialFillboxChecker>();
        }
        // The subscription has to come before the frame is run, or the result would be announced
        // with nobody listening.
        checks.emplace_back(earning->InitialCheckPassed(),
                            [this](bool showing) { passed.push_back(showing); });
        engine.Run(1, 1.0f / 60.0f);  // the check runs in the first frame
    }
    // Objects are destroyed here, while the store, flow and progress they were bound to still
    // exist; those members go before the engine does.
    ~OfflineRun() { engine.DestroyAll(); }

    Platform::Engine engine;
    std::unique_ptr<Platform::Preferences> store;
    FakeFlow flow;
    FirstLevel progress;
    MetaController* meta = nullptr;
    OfflineEarning* earning = nullptr;
    std::vector<bool> passed;
    std::vector<Platform::Subscription> checks;
};

struct AwayCase {
    const char* name;
    // Set before the start: the stored last launch relative to now, or none.
    std::optional<std::chrono::seconds> away;
    int reward;                // 0: no reward
    const char* timeShown;     // the paid time as the offer writes it
    const char* warning = "";  // a warning that must be logged
};

class OfflineAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(OfflineAway, PaysTheRateForTheTimeAwayUpToTwelveHours) {
    const AwayCase& c = GetParam();
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    // The store in this block is closed before the run opens the same folder. The manual clock
    // stands still in between, so the time away is exact to the second.
    if (c.away) {
        Platform::Preferences store(dir.Path());
        PrefsExtensions::SetDateTime(store, OfflineEarning::LAST_LAUNCH_KEY,
                                     DateTime::FromSystemTime(clock.Now() - *c.away));
    }
    Platform::LogCapture log;
    OfflineRun run(dir, clock);
    EXPECT_EQ(run.earning->IsRewarded(), c.reward > 0);
    EXPECT_EQ(run.earning->Reward(), c.reward);
    // The result is announced exactly once, also when there is nothing to pay, because the box
    // waits for that answer.
    ASSERT_EQ(run.passed, std::vector<bool>{c.reward > 0});
    if (c.reward > 0) {
        EXPECT_EQ(UIOfflineEarning::FormatTimeSpan(run.earning->TimeDiff()), c.timeShown);
    }
    // An empty string means that the row expects no particular warning. It does not check that
    // none was logged.
    if (*c.warning) {
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, c.warning));
    }
    // The time before this start is accounted for: it is stored as the last launch.
    EXPECT_EQ(PrefsExtensions::GetDateTime(*run.store, OfflineEarning::LAST_LAUNCH_KEY),
              DateTime::FromSystemTime(clock.Now()));
}

// The rate is 30 an hour, so 120 s earn exactly 1 and 12 hours earn the highest sum, 360. The
// five-hour row earns 18189 s * 30 / 3600 = 151.575 and pays 152, while 0.75 pays nothing: a sum
// below one unit is refused, not rounded up. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Bands, OfflineAway,
    ::testing::Values(
        AwayCase{"FirstLaunch", std::nullopt, 0, ""},
        AwayCase{"NinetySeconds", 90s, 0, ""},  // 0.75 earned: below one unit
        AwayCase{"TwoMinutes", 120s, 1, "00H:02M:00S"}, AwayCase{"ThreeHours", 3h, 90, "03H:00M:00S"},
        AwayCase{"HoursMinutesSeconds", 5h + 3min + 9s, 152, "05H:03M:09S"},  // 151.575
        AwayCase{"TwentyHours", 20h, 360, "12H:00M:00S"}, AwayCase{"ThreeDays", 72h, 360, "12H:00M:00S"},
        AwayCase{"ClockTurnedBack", -2h, 0, "", "Stored last-launch lies 7200 s in the future"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OfflineEarning, ALastLaunchThatIsNotADatePaysNothing) {
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    {
        Platform::Preferences store(dir.Path());
        store.SetString(OfflineEarning::LAST_LAUNCH_KEY, "yesterday");
    }
    Platform::LogCapture log;
    OfflineRun run(dir, clock);
    EXPECT_FALSE(run.earning->IsRewarded());
    // Unreadable text is logged and treated like a first launch, so the start goes on without a
    // reward.
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "Stored last-launch is not a date"));
}

TEST(OfflineEarning, TheIncomeUpgradeRaisesTheRate) {
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    { OfflineRun first(dir, clock); }
    clock.Advance(3h);
    // The first run was at level 1. The level held on return sets the rate for the whole time
    // away, so 3 hours pay 3 * 40.
    OfflineRun run(dir, clock, 2);
    EXPECT_EQ(run.earning->Reward(), 120);  // 40 an hour at level 2
}

TEST(OfflineEarning, TheSameTimeAwayIsNeverPaidTwice) {
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    { OfflineRun first(dir, clock); }
    clock.Advance(3h);
    {
        OfflineRun away(dir, clock);
        EXPECT_EQ(away.earning->Reward(), 90);
        // Killed without a pause (a crash): nothing stores the time again on the way out.
    }
    // The clock has not moved since the run before, which stored its own start time, so no time is
    // left to pay.
    OfflineRun again(dir, clock);
    EXPECT_FALSE(again.earning->IsRewarded());
}

TEST(OfflineEarning, AFullBoxOpensAtStartUnlessTheOfferShows) {
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    {
        // A first launch has nothing to pay, so the check reports false and the box may open.
        OfflineRun quick(dir, clock, 1, true);
        EXPECT_EQ(quick.flow.raised, std::vector<std::string>{"OpenFillbox"});
    }
    clock.Advance(3h);
    // Three hours away bring an offer of 90, so the same full box raises no event in this run.
    OfflineRun away(dir, clock, 1, true);
    EXPECT_TRUE(away.earning->IsRewarded());
    EXPECT_TRUE(away.flow.raised.empty()) << "the box waits while the welcome-back offer shows";
}

TEST(OfflineEarning, PausingStoresTheMomentAndWritesTheStore) {
    TempPrefsDir dir;
    Platform::ManualWallClock clock;
    OfflineRun run(dir, clock);
    clock.Advance(40min);
    run.engine.SetApplicationPaused(true);
    // A second store opened while the run is still alive sees only what has reached the disk. The
    // clock moved 40 minutes after the start, so the time written at the start would not pass
    // here.
    Platform::Preferences reread(dir.Path());
    EXPECT_EQ(PrefsExtensions::GetDateTime(reread, OfflineEarning::LAST_LAUNCH_KEY),
              DateTime::FromSystemTime(clock.Now()));
}

}  // namespace
