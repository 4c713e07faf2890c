/*
 * Checks how AsyncFunc starts, replaces, stops and reports a coroutine run on an owner component.
 * The host's routines count their steps, which tells how far a run got, and the fixture's counter
 * records the calls of Finished. Start carries the routine to its first wait; from there on engine
 * ticks move it forward.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "extensions/AsyncFunc.h"
#include "platform/Engine.h"

using namespace Tessel::Extensions;
using Platform::Routine;
using Platform::WaitForSeconds;

namespace {

class Host : public Platform::Component {
public:
    // The step is counted before the wait, so the run ends one tick after its last step. With a
    // count of 3, Start makes step 1, two ticks make steps 2 and 3, and the third tick leaves the
    // loop.
    Routine Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ++steps;
            co_await Platform::NextFrame{};
        }
    }
    Routine Instant() {
        // There is no wait here, so the routine is over before the call that started it returns.
        ++steps;
        co_return;
    }
    int steps = 0;
};

class AsyncFuncTest : public ::testing::Test {
protected:
    void SetUp() override { host = &engine.CreateGameObject("Host").AddComponent<Host>(); }
    Platform::Engine engine;
    Host* host = nullptr;
    int finished = 0;
};

TEST_F(AsyncFuncTest, RunsToItsEndThenRaisesFinishedOnce) {
    AsyncFunc<> func(*host, [this] { return host->Steps(3); });
    func.Finished = [this] { ++finished; };
    EXPECT_FALSE(func.IsProcessing());
    func.Start();
    EXPECT_TRUE(func.IsProcessing());
    EXPECT_EQ(host->steps, 1);  // the first step runs at once
    engine.Run(2, 0.016f);
    EXPECT_TRUE(func.IsProcessing());
    EXPECT_EQ(finished, 0);
    engine.Tick(0.016f);
    EXPECT_FALSE(func.IsProcessing());
    // A handle of 0 stands for no run.
    EXPECT_EQ(func.RoutineHandle(), 0u);
    EXPECT_EQ(finished, 1);
    engine.Run(3, 0.016f);
    EXPECT_EQ(finished, 1);
}

TEST_F(AsyncFuncTest, StartTwiceLeavesOneRunAndFinishesOnce) {
    AsyncFunc<> func(*host, [this] { return host->Steps(2); });
    func.Finished = [this] { ++finished; };
    func.Start();
    // The second Start drops the first run after its single step and raises no Finished for it.
    func.Start();
    EXPECT_EQ(engine.Routines().Count(), 1u);
    engine.Run(5, 0.016f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(host->steps, 3);  // one step of the dropped run, two of the second
}

TEST_F(AsyncFuncTest, StopEndsTheRunWithoutFinishedAndIsHarmlessWhenIdle) {
    AsyncFunc<> func(*host, [this] { return host->Steps(5); });
    func.Finished = [this] { ++finished; };
    func.Stop();  // idle: nothing happens
    func.Start();
    engine.Tick(0.016f);
    func.Stop();
    EXPECT_FALSE(func.IsProcessing());
    engine.Run(10, 0.016f);
    // Start gives step 1 and the tick step 2; the ten ticks after Stop add none.
    EXPECT_EQ(host->steps, 2);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(AsyncFuncTest, RoutineWithoutWaitsFinishesInsideStart) {
    AsyncFunc<> func(*host, [this] { return host->Instant(); });
    func.Finished = [this] { ++finished; };
    func.Start();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(func.IsProcessing());
}

TEST_F(AsyncFuncTest, FinishedMayRestartTheFunction) {
    AsyncFunc<> func(*host, [this] { return host->Steps(1); });
    // A Start made inside the callback must begin a new run that the ending of the old one does
    // not wipe out. Calls 1 and 2 restart, call 3 does not, so the count ends at 3.
    func.Finished = [&] {
        if (++finished < 3) func.Start();
    };
    func.Start();
    engine.Run(10, 0.016f);
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(func.IsProcessing());
}

TEST_F(AsyncFuncTest, ArgumentIsPassedToTheRoutine) {
    AsyncFunc<int> func(*host, [this](int count) { return host->Steps(count); });
    func.Finished = [this] { ++finished; };
    func.Start(4);
    engine.Run(10, 0.016f);
    EXPECT_EQ(host->steps, 4);
    EXPECT_EQ(finished, 1);
}

TEST_F(AsyncFuncTest, DisabledOwnerLeavesTheFunctionIdle) {
    AsyncFunc<> func(*host, [this] { return host->Steps(5); });
    func.Start();
    host->GetGameObject().SetActive(false);  // the engine stops the owner's routines
    // Nobody called Stop, so the function has to notice by itself that its routine is gone, and a
    // later Start must work again.
    EXPECT_FALSE(func.IsProcessing());
    host->GetGameObject().SetActive(true);
    func.Start();
    EXPECT_TRUE(func.IsProcessing());
}

TEST_F(AsyncFuncTest, DestroyingTheWrapperStopsItsRun) {
    auto func = std::make_unique<AsyncFunc<>>(*host, [this] { return host->Steps(5); });
    func->Start();
    func.reset();
    engine.Run(5, 0.016f);
    // Only the step made inside Start remains; the five ticks add nothing.
    EXPECT_EQ(host->steps, 1);
}

}  // namespace
