/*
 * Runs a bot over engine frames and checks when it calculates, decides and sends, rather than how
 * good its choices are. Tests either call Move directly to watch the sending of one order, or call
 * Initialize to start the deciding routine and then tick the engine. Progress is read from the
 * bot's send and decision counts and from the timestamp of its last calculation, which changes
 * when a new one starts. Times are compared with a tolerance of a frame or two, because the bot
 * acts on frame boundaries; 64 frames make a second.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "battlefield/FighterGroupsSystem.h"
#include "bots/v3/BotBattleFixture.h"
#include "bots/v3/ResultCollection.h"
#include "platform/Log.h"

namespace {

using namespace Tessel::Bot::V3;
using BotTesting::BotBattleFixture;
using BotTesting::FRAME;

class DriverTest : public BotBattleFixture {
protected:
    // Prepares the bot without starting its routine, so a test can still set delays before it
    // calls Initialize, or give orders by hand.
    BotV3& StartBot(PlayerType owner) {
        BotV3& bot = AddBot(owner, preset);
        bot.SetPreset(&preset);
        bot.SetBuildings(buildings);
        return bot;
    }
    // Groups sent so far from `source`.
    static int GroupsFrom(const Building& source) {
        int count = 0;
        for (const FighterGroup* group : FighterGroupsSystem::GetActiveGroups())
            count += group->Source() == &source;
        return count;
    }

    BotPresetV3 preset{"Driver"};
};

TEST_F(DriverTest, CapturedSourceIsSkippedWithoutAPause) {
    Building& first = AddBuilding("First", PlayerType::Second, {0, 0});
    Building& second = AddBuilding("Second", PlayerType::Second, {2, 0});
    Building& third = AddBuilding("Third", PlayerType::Second, {4, 0});
    Building& target = AddBuilding("Target", PlayerType::Neutral, {2, 8});
    Ready();
    for (Building* building : {&first, &second, &third}) SetPopulation(*building, 20);
    BotV3& bot = StartBot(PlayerType::Second);
    // Equal ends turn the random delay into a fixed 0.25 s.
    bot.SetSendingDelay({0.25f, 0.25f});
    second.ChangeOwner(PlayerType::Third);

    bot.Move({&first, &second, &third}, target);
    // The first source sends within Move itself, before a frame has run.
    EXPECT_EQ(bot.SendCount(), 1);
    EXPECT_EQ(GroupsFrom(first), 1);
    engine.Run(15, FRAME);  // 0.234 s: still in the one pause
    EXPECT_EQ(bot.SendCount(), 1);
    // 17 frames are about 0.266 s, just past the one pause. If the captured Second cost a pause of
    // its own, Third would not go before 0.5 s.
    engine.Run(2, FRAME);
    EXPECT_EQ(bot.SendCount(), 2);
    EXPECT_EQ(GroupsFrom(second), 0);
    EXPECT_EQ(GroupsFrom(third), 1);
}

TEST_F(DriverTest, SourceThatIsTheTargetIsSkipped) {
    Building& first = AddBuilding("First", PlayerType::Second, {0, 0});
    Building& target = AddBuilding("Target", PlayerType::Second, {2, 8});
    Ready();
    SetPopulation(first, 10);
    SetPopulation(target, 10);
    BotV3& bot = StartBot(PlayerType::Second);
    // The target comes first in the list, so this also shows that skipping it takes no time: First
    // sends within the same call.
    bot.Move({&target, &first}, target);
    EXPECT_EQ(bot.SendCount(), 1);
    EXPECT_EQ(GroupsFrom(target), 0);
    EXPECT_EQ(GroupsFrom(first), 1);
}

TEST_F(DriverTest, StopLeavesTheRemainingSourcesUnordered) {
    Building& first = AddBuilding("First", PlayerType::Second, {0, 0});
    Building& second = AddBuilding("Second", PlayerType::Second, {2, 0});
    Building& target = AddBuilding("Target", PlayerType::Neutral, {2, 8});
    Ready();
    SetPopulation(first, 10);
    SetPopulation(second, 10);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.Move({&first, &second}, target);
    bot.Stop();
    // Gives a send that was still waiting time to show up in the count.
    RunSeconds(2.0f);
    EXPECT_EQ(bot.SendCount(), 1);
    EXPECT_EQ(GroupsFrom(second), 0);
}

TEST_F(DriverTest, DecisionsKeepThePresetPaceWithRandomPauses) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    Ready();
    preset.SetWaitTimeBetweenDecisions(1.0f);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.5f);
    bot.Initialize();

    std::vector<float> starts;
    float last = bot.LastCalculationTimestamp();
    for (int frame = 0; frame < 64 * 40; ++frame) {
        engine.Tick(FRAME);
        // The assignment inside the call also updates last, so a start is recorded once, in the
        // first frame that shows it.
        if (bot.LastCalculationTimestamp() != last) starts.push_back(last = bot.LastCalculationTimestamp());
    }
    ASSERT_GE(starts.size(), 8u);
    EXPECT_GE(starts[0], 0.5f);
    // The first gap is left out, because the first timestamp comes from the start of the routine
    // and not from a calculation.
    for (std::size_t i = 2; i < starts.size(); ++i) {
        const float gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 1.0f - 1e-4f);
        // The preset's wait, the longest random pause, and two frames for rounding the start and
        // end to frame boundaries.
        EXPECT_LE(gap, 1.0f + BotV3::MAX_DECISION_PAUSE + 2 * FRAME + 1e-4f);
    }
    // Every calculation but possibly the last one under way was carried out.
    EXPECT_GE(bot.DecisionCount() + 1, static_cast<int>(starts.size()));
}

// The pause before a decision and the delay before its orders are the preset's.
TEST_F(DriverTest, PresetSetsThePauseBeforeADecisionAndTheDelayBeforeItsOrders) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Weak", PlayerType::Neutral, {0, 4});
    Ready();
    preset.SetWaitTimeBetweenDecisions(1.0f);
    // Equal ends make the pause exact, so the starts are 1.0 + 0.5 = 1.5 s apart.
    preset.SetDecisionPause({0.5f, 0.5f});
    preset.SetReactionDelay(0.75f);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();
    // Thirty units next to a weak neutral give the bot a move worth making; without one there
    // would be no send to time.
    SetPopulation(mine, 30);

    std::vector<float> starts, sends;
    float last = bot.LastCalculationTimestamp();
    int sent = 0;
    for (int frame = 0; frame < 64 * 12; ++frame) {
        engine.Tick(FRAME);
        const float now = engine.GetTime().GameTime();
        if (bot.LastCalculationTimestamp() != last) starts.push_back(last = bot.LastCalculationTimestamp());
        // A change of the count is stamped with the game time of the frame in which it is seen.
        if (bot.SendCount() != sent) {
            sent = bot.SendCount();
            sends.push_back(now);
        }
    }
    ASSERT_GE(starts.size(), 3u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.5f, 2 * FRAME) << i;  // the wait and the fixed pause
    ASSERT_FALSE(sends.empty());
    // The first start is the routine's own; the first calculation's result is
    // collected a few frames after it starts and carried out 0.75 s later.
    const float collected = starts[1] + BotCalculationLogicV3::DEFAULT_COLLECT_AFTER_FRAMES * FRAME;
    EXPECT_NEAR(sends[0] - collected, 0.75f, 2 * FRAME);
}

TEST_F(DriverTest, SlowCalculationCountsTowardsTheWait) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    Ready();
    preset.SetWaitTimeBetweenDecisions(1.0f);
    BotV3& bot = StartBot(PlayerType::Second);
    // Twice the preset's wait of 1 s, so the wait has run out by the time the result is collected.
    bot.GetGameObject().GetComponent<BotCalculationLogicV3>()->SetCollectAfterFrames(128);  // 2 s
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();

    std::vector<float> starts;
    float last = bot.LastCalculationTimestamp();
    for (int frame = 0; frame < 64 * 30; ++frame) {
        engine.Tick(FRAME);
        if (bot.LastCalculationTimestamp() != last) starts.push_back(last = bot.LastCalculationTimestamp());
    }
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t i = 2; i < starts.size(); ++i) {
        // If the wait began only when the result came in, a whole second more would be left here.
        const float pause = starts[i] - starts[i - 1] - 2.0f;  // only the random pause is left
        EXPECT_GE(pause, -FRAME);
        EXPECT_LE(pause, BotV3::MAX_DECISION_PAUSE + 2 * FRAME);
    }
}

// Losing the last building suspends the routine rather than ending it: the bot resumes by itself,
// without another Initialize.
TEST_F(DriverTest, SideWithoutABuildingStopsDecidingUntilItHasOneAgain) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    Ready();
    preset.SetWaitTimeBetweenDecisions(0.5f);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();
    RunSeconds(6.0f);
    const int decided = bot.DecisionCount();
    EXPECT_GT(decided, 0);

    mine.ChangeOwner(PlayerType::Third);
    RunSeconds(1.0f);  // a calculation under way may still be taken up
    // Taken after the extra second, so a decision already on its way when the building fell is
    // part of the baseline.
    const int afterLoss = bot.DecisionCount();
    const float lastStart = bot.LastCalculationTimestamp();
    RunSeconds(10.0f);
    EXPECT_EQ(bot.DecisionCount(), afterLoss);
    // The count alone could hide calculations whose results are dropped; the unchanged timestamp
    // shows that none starts. Exact comparison works because the value is simply left as it was.
    EXPECT_EQ(bot.LastCalculationTimestamp(), lastStart);

    mine.ChangeOwner(PlayerType::Second);
    RunSeconds(6.0f);
    EXPECT_GT(bot.DecisionCount(), afterLoss);
}

TEST_F(DriverTest, FailedCalculationStopsTheBotUntilItIsRestarted) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    engine.Tick(0.0f);  // no stored paths: every move fails
    SetPopulation(*buildings[0], 20);
    // Created before the bot runs, so that the message is caught when the calculation fails.
    Platform::LogCapture log;
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();
    RunSeconds(6.0f);
    EXPECT_FALSE(bot.IsDeciding());
    EXPECT_EQ(bot.DecisionCount(), 0);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "stops deciding"));
    bot.Initialize();
    // Checked before another frame runs: the paths are still missing, so a further calculation
    // would fail again.
    EXPECT_TRUE(bot.IsDeciding());
}

TEST_F(DriverTest, PresetNameIsUnknownWithoutAPreset) {
    Ready();
    // Adds the bot directly, because StartBot would also hand it the buildings, which this test
    // does not have.
    BotV3& bot = AddBot(PlayerType::Third, preset);
    bot.SetPreset(nullptr);
    EXPECT_EQ(bot.PresetName(), "Unknown");
    bot.SetPreset(&preset);
    EXPECT_EQ(bot.PresetName(), "Driver");
}

// Frames from the start of a calculation to the decision being carried out,
// with a result that is ready at once (tasks run inline).
struct CollectionCase {
    const char* name;
    ResultCollection::Mode mode;
    // Frames expected between the start of the calculation and its decision.
    int frames;
};

// GoogleTest finds this by argument lookup and shows the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const CollectionCase& c, std::ostream* out) { *out << c.name; }

class CollectionTest : public DriverTest, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(CollectionTest, ResultIsTakenAtTheFixedFrameHeadlessAndAtOnceInTheWindow) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    Ready();
    engine.Service<ResultCollection>().Set(GetParam().mode);
    preset.SetWaitTimeBetweenDecisions(1.0f);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();

    float last = bot.LastCalculationTimestamp();
    int startedAt = -1;
    // Stops at the first decision, so the comparison inside runs at most once.
    for (int frame = 0; frame < 64 * 10 && bot.DecisionCount() == 0; ++frame) {
        engine.Tick(FRAME);
        if (bot.LastCalculationTimestamp() != last) {
            last = bot.LastCalculationTimestamp();
            // Overwritten when the timestamp changes again, so the start of the routine gives way
            // to that of the first calculation.
            startedAt = frame;
        }
        if (bot.DecisionCount() == 1) {
            EXPECT_EQ(frame - startedAt, GetParam().frames);
        }
    }
    // Guards the comparison in the loop, which would pass unnoticed if the bot took no decision at
    // all.
    EXPECT_EQ(bot.DecisionCount(), 1);
}

// A result that is ready at once is taken in the next frame, hence 1. The names become part of the
// test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, CollectionTest,
    ::testing::Values(CollectionCase{"FixedFrame", ResultCollection::Mode::FixedFrame,
                                     BotCalculationLogicV3::DEFAULT_COLLECT_AFTER_FRAMES},
                      CollectionCase{"FirstFrameReady", ResultCollection::Mode::FirstFrameReady, 1}),
    [](const ::testing::TestParamInfo<CollectionCase>& info) { return info.param.name; });

// A calculation stuck behind a busy worker: the window's frames go on without it
// and take the decision in the first frame after the worker is done.
TEST_F(DriverTest, WindowFramesNeverWaitForALateWorker) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 6});
    Ready();
    Platform::TaskPool& pool = engine.Service<Platform::TaskPool>();
    // With a single worker one blocking task is enough to keep the bot's calculation in the queue.
    pool.SetWorkerCount(1);
    engine.Service<ResultCollection>().Set(ResultCollection::Mode::FirstFrameReady);
    std::atomic<bool> running{false}, release{false};
    // Holds the pool's one worker; lets go by itself after a while, so that a
    // frame that does wait shows as a decision taken too early, not as a hang.
    pool.Run<void>([&] {
        // Tells the test thread that the worker is occupied. Starting the bot sooner could let its
        // calculation get ahead of the blocker.
        running = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!release && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    preset.SetWaitTimeBetweenDecisions(1.0f);
    BotV3& bot = StartBot(PlayerType::Second);
    bot.SetStartCalculationDelay(0.0f);
    bot.Initialize();
    // The first calculation starts a second or more after the routine.
    for (int frame = 0; bot.LastCalculationTimestamp() < 1.0f - 1e-4f && frame < 64 * 10; ++frame)
        engine.Tick(FRAME);
    ASSERT_GE(bot.LastCalculationTimestamp(), 1.0f - 1e-4f) << "no calculation started";
    // Runs well past the frame at which the fixed mode would collect, so a bot that waited there
    // would block in this loop.
    for (int i = 0; i < 4 * BotCalculationLogicV3::DEFAULT_COLLECT_AFTER_FRAMES; ++i) engine.Tick(FRAME);
    EXPECT_EQ(bot.DecisionCount(), 0);

    release = true;
    // Waits for the blocker and for the calculation queued behind it, so the result is certain to
    // be ready and a single frame has to be enough to take it.
    pool.WaitAll();
    engine.Tick(FRAME);
    EXPECT_EQ(bot.DecisionCount(), 1);
}

}  // namespace
