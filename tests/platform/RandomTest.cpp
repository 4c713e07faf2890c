/*
 * Checks the properties of Random that callers rely on: equal seeds repeat a stream, ranges keep
 * to their bounds, and a fork is a separate stream that repeats just as well. Streams are compared
 * as lists of raw 64-bit draws, while the range tests sample many values from fixed seeds, so a
 * run gives the same result each time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/Random.h"

using namespace Platform;

namespace {

// Takes the generator by reference, so the draws advance the caller's own stream.
std::vector<std::uint64_t> Draws(Random& random, int count) {
    std::vector<std::uint64_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextU64());
    return values;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(77), b(77), other(78);
    const auto first = Draws(a, 64);
    EXPECT_EQ(first, Draws(b, 64));
    EXPECT_NE(first, Draws(other, 64));

    a.SetSeed(77);  // reseeding restarts the sequence
    EXPECT_EQ(first, Draws(a, 64));
}

TEST(Random, ZeroSeedStillProducesVariedOutput) {
    Random random(0);
    const auto values = Draws(random, 32);
    // A set drops duplicates, so equal sizes mean that all 32 draws differ. A generator stuck at
    // zero would leave one value.
    EXPECT_EQ(std::set<std::uint64_t>(values.begin(), values.end()).size(), values.size());
}

TEST(Random, IntRangeExcludesItsMaximumAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    // The widest of these holds 7 values, so 2000 draws leave practically no chance of missing
    // one.
    for (const Case c : {Case{0, 1}, Case{0, 6}, Case{-3, 3}, Case{100, 107}}) {
        Random random(5);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            seen.insert(value);
        }
        // The maximum is not counted: -3 to 3 gives 6 values, -3 to 2.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
}

TEST(Random, IntRangeEdgeCases) {
    Random random(9);
    EXPECT_EQ(random.Range(4, 4), 4);  // empty range gives the minimum
    EXPECT_EQ(random.Range(4, 2), 4);
    constexpr int MIN = std::numeric_limits<int>::min();
    constexpr int MAX = std::numeric_limits<int>::max();
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int value = random.Range(MIN, MAX);  // span wider than int must not overflow
        ASSERT_LT(value, MAX);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random random(11);
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Range(-2.5f, 7.5f);
        ASSERT_GE(value, -2.5f);
        ASSERT_LE(value, 7.5f);
        low = std::min(low, value);
        high = std::max(high, value);
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    // The samples must come within 0.1 of both ends, so covering just the middle is not enough.
    EXPECT_LT(low, -2.4f);
    EXPECT_GT(high, 7.4f);
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
    // Reversed ends still give a value between them, whereas the integer range answers with its
    // first argument.
    const float reversed = random.Range(5.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 5.0f);
}

TEST(Random, ForkIsReproducibleAndIndependentOfItsParent) {
    Random parent(123), twin(123);
    Random fork = parent.Fork();
    Random twinFork = twin.Fork();
    const auto forkDraws = Draws(fork, 256);
    const auto parentDraws = Draws(parent, 256);
    EXPECT_EQ(forkDraws, Draws(twinFork, 256));
    EXPECT_EQ(parentDraws, Draws(twin, 256));

    // No overlap between the two streams, and drawing from one leaves the other alone.
    std::set<std::uint64_t> all(forkDraws.begin(), forkDraws.end());
    all.insert(parentDraws.begin(), parentDraws.end());
    // 256 + 256 distinct values: neither stream repeats itself or meets the other.
    EXPECT_EQ(all.size(), 512u);

    Random again(123);
    Random secondFork = again.Fork();
    Draws(again, 1000);
    EXPECT_EQ(Draws(secondFork, 256), forkDraws);
}

}  // namespace
