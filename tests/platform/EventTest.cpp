/*
 * Checks that an event's handler list may change while it is being raised, and that a subscription
 * may outlive its event. Handlers count or record their calls, so the totals show who ran in which
 * raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Event.h"

using namespace Platform;

TEST(Event, HandlerMayUnsubscribeItselfAndOthersDuringRaise) {
    Event<int> event;
    std::vector<int> calls;
    EventHandle first = 0, second = 0, third = 0;
    first = event.Subscribe([&](int v) {
        calls.push_back(1 * v);
        event.Unsubscribe(first);
        event.Unsubscribe(third);
    });
    second = event.Subscribe([&](int v) { calls.push_back(2 * v); });
    third = event.Subscribe([&](int v) { calls.push_back(3 * v); });
    event.Raise(10);
    // The third handler is removed before its turn and stays silent, while the second still runs.
    EXPECT_EQ(calls, (std::vector<int>{10, 20}));
    calls.clear();
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(event.Count(), 1u);
    (void)second;
}

TEST(Event, HandlerAddedDuringRaiseRunsFromTheNextRaise) {
    Event<> event;
    int added = 0;
    event.Subscribe([&] {
        // The count is 1 in the first raise and 2 in the second, so each adds one handler; only
        // the first of them has run by then.
        if (event.Count() < 3) event.Subscribe([&] { ++added; });
    });
    event.Raise();
    EXPECT_EQ(added, 0);
    event.Raise();
    EXPECT_EQ(added, 1);
}

TEST(Event, SubscriptionReleasesAndSurvivesTheEvent) {
    int calls = 0;
    Subscription outlives;
    {
        Event<> event;
        Subscription scoped(event, [&] { ++calls; });
        outlives.Reset(event, [&] { ++calls; });
        event.Raise();
        scoped.Release();
        event.Raise();
    }
    // Two handlers in the first raise and one in the second, after scoped let go.
    EXPECT_EQ(calls, 3);
    outlives.Release();  // the event is gone; must not touch it
}
