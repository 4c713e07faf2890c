/*
 * Checks the container that hands out bound objects by their type. Pointers are compared, so each
 * test proves that the very object bound comes back and not a copy. The tests cover rebinding and
 * unbinding, a child that falls back to its parent, and the error logged when a required type is
 * missing.
 */
#include <gtest/gtest.h>

#include "platform/Container.h"
#include "platform/Log.h"

using namespace Platform;

namespace {

struct Wallet {
    int soft = 0;
};
// A second type, so that a lookup can miss while Wallet is bound.
struct Clock2 {
    int ticks = 0;
};

TEST(Container, ResolvesWhatWasBoundByExactType) {
    Container container;
    Wallet wallet;
    EXPECT_EQ(container.Resolve<Wallet>(), nullptr);
    container.Bind(wallet);
    EXPECT_EQ(container.Resolve<Wallet>(), &wallet);
    EXPECT_EQ(container.Resolve<Clock2>(), nullptr);

    Wallet replacement;
    container.Bind(replacement);  // rebinding replaces
    EXPECT_EQ(container.Resolve<Wallet>(), &replacement);
    container.Unbind<Wallet>();
    EXPECT_EQ(container.Resolve<Wallet>(), nullptr);
}

TEST(Container, ChildFallsBackToItsParentUnlessItRebinds) {
    Container parent;
    Wallet shared;
    Clock2 clock;
    parent.Bind(shared);
    parent.Bind(clock);
    Container child(&parent);
    Wallet local;
    child.Bind(local);
    EXPECT_EQ(child.Resolve<Wallet>(), &local);
    EXPECT_EQ(child.Resolve<Clock2>(), &clock);
    EXPECT_EQ(parent.Resolve<Wallet>(), &shared);  // the child never leaks upwards
    // Removes just the child's own binding; the parent's Wallet, hidden until now, shows through
    // again.
    child.Unbind<Wallet>();
    EXPECT_EQ(child.Resolve<Wallet>(), &shared);
}

TEST(Container, RequireOfAMissingTypeLogsTheRequesterAndGivesNull) {
    Container container;
    LogCapture log;
    EXPECT_EQ(container.Require<Wallet>("UIStore"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIStore] No binding for"));
    EXPECT_TRUE(log.Contains("Wallet"));

    // Drops the error provoked above, so the count of 0 below speaks for the successful call
    // alone.
    log.Clear();
    Wallet wallet;
    container.Bind(wallet);
    EXPECT_EQ(container.Require<Wallet>("UIStore"), &wallet);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
