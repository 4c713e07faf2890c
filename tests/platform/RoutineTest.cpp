/*
 * Exercises coroutine routines that a component starts and the engine resumes frame by frame.
 * Routine bodies append words to a shared log, so the order and number of entries show when each
 * one ran. Frames advances the engine in fixed steps, and Count tells whether finished, stopped or
 * orphaned routines have been released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Platform;

namespace {

constexpr float STEP = 0.1f;

class Host : public Component {};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    // Members initialise in declaration order, so engine has to stay above host.
    Host& host = engine.CreateGameObject("host").AddComponent<Host>();
    std::vector<std::string> log;

    void Frames(int count) { engine.Run(count, STEP); }
};

Routine WaitGame(std::vector<std::string>& log, float seconds) {
    log.push_back("begin");
    co_await WaitForSeconds{seconds};
    log.push_back("end");
}

Routine WaitReal(std::vector<std::string>& log, float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    log.push_back("real");
}

TEST_F(RoutineFixture, RunsSynchronouslyUntilFirstWaitThenResumesOnTime) {
    host.StartRoutine(WaitGame(log, 0.25f));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frames(2);  // t = 0.2
    EXPECT_EQ(log.size(), 1u);
    Frames(1);  // t = 0.3 >= 0.25
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    engine.GetTime().SetTimeScale(0);
    host.StartRoutine(WaitGame(log, 0.05f));
    host.StartRoutine(WaitReal(log, 0.25f));
    Frames(10);
    // Ten frames make 1 s of real time, past the 0.25 s wait, while game time stands still and
    // even 0.05 s never elapses.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "real"}));
    engine.GetTime().SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(log.back(), "end");
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    // The coroutine reaches its captures through this closure object, so the closure needs a name
    // and must outlive the routine; a temporary lambda would leave it dangling.
    auto child = [&]() -> Routine {
        log.push_back("child-begin");
        co_await NextFrame{};
        log.push_back("child-end");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        log.push_back("parent-end");
    };
    host.StartRoutine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"child-begin"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child-begin", "child-end", "parent-end"}));
}

TEST_F(RoutineFixture, WaitUntilAndEndOfFrame) {
    bool ready = false;
    auto routine = [&]() -> Routine {
        co_await WaitUntil{[&] { return ready; }};
        log.push_back("ready");
        co_await WaitForEndOfFrame{};
        log.push_back("end-of-frame");
    };
    host.StartRoutine(routine());
    Frames(3);
    EXPECT_TRUE(log.empty());
    ready = true;
    // One frame is enough for both waits: the condition is seen first, then the end of that same
    // frame.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ready", "end-of-frame"}));
}

TEST_F(RoutineFixture, StopsWhenOwnerIsDisabledOrStoppedFromInside) {
    RoutineHandle self = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    };
    host.StartRoutine(forever());
    Frames(2);
    host.SetEnabled(false);
    Frames(2);
    // One tick comes from the start itself and two from the frames before disabling; the later two
    // frames add none.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(engine.Routines().Count(), 0u);

    host.SetEnabled(true);
    log.clear();
    auto stopsItself = [&]() -> Routine {
        log.push_back("once");
        // Stops the outer routine that is awaiting this one. The running body still goes on to its
        // next co_await, and is not resumed after that.
        host.StopRoutine(self);
        co_await NextFrame{};
        log.push_back("never");
    };
    // The handle is only known after Start returns, so stop on the next step.
    auto wrapper = [&]() -> Routine {
        co_await NextFrame{};
        co_await stopsItself();
    };
    self = host.StartRoutine(wrapper());
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, DestroyingTheOwnerFreesItsRoutines) {
    // With a wait of 100 s, a single 0.1 s frame can't finish the routine, so only the owner's
    // destruction can empty the count.
    host.StartRoutine(WaitGame(log, 100));
    engine.Destroy(host.GetGameObject());
    Frames(1);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
