/*
 * Pins down linear remapping and the enumeration of index combinations. Most combination checks go
 * through a helper that gathers the whole sequence first, while the last test steps an iterator by
 * hand to look at laziness, sharing and restart.
 */
#include <gtest/gtest.h>

#include <ranges>
#include <vector>

#include "extensions/MathExtensions.h"

using namespace Tessel::Extensions;

namespace {

using Combos = std::vector<std::vector<int>>;

// Each combination is copied, because the sequence overwrites one vector in place; kept references
// would all show the same contents.
Combos Collect(int selectAmount, int length) {
    Combos all;
    for (const std::vector<int>& combination : MathExtensions::Combinations(selectAmount, length))
        all.push_back(combination);
    return all;
}

TEST(MathExtensions, RemapIsLinearAndUnclamped) {
    struct Case {
        float value, fromMin, fromMax, toMin, toMax, expected;
    };
    // The fourth case has a reversed target: 2 lies halfway between 1 and 3, and halfway from 10
    // to -10 is 0.
    for (const Case c : {Case{5, 0, 10, 0, 100, 50}, Case{15, 0, 10, 0, 100, 150}, Case{-5, 0, 10, 0, 1, -0.5f},
                         Case{2, 1, 3, 10, -10, 0}, Case{0.25f, 0, 1, 1, 2, 1.25f}})
        EXPECT_FLOAT_EQ(MathExtensions::Remap(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax), c.expected)
            << c.value;
}

TEST(MathExtensions, CombinationsInLexicographicOrder) {
    struct Case {
        int select, length;
        Combos expected;
    };
    const std::vector<Case> cases = {
        {2, 3, {{0, 1}, {0, 2}, {1, 2}}},
        {1, 3, {{0}, {1}, {2}}},
        {3, 3, {{0, 1, 2}}},
        {2, 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {4, 3, {}},  // fewer indices than the selection
        {1, 0, {}},
        {0, 3, {}},  // an empty selection yields nothing
    };
    for (const Case& c : cases) EXPECT_EQ(Collect(c.select, c.length), c.expected) << c.select << " of " << c.length;
}

TEST(MathExtensions, CombinationCountMatchesTheBinomial) {
    // 10 * 9 * 8 / 6 is 120; choosing 5 of 8 equals choosing 3 of 8, and 8 * 7 * 6 / 6 is 56.
    EXPECT_EQ(Collect(3, 10).size(), 120u);
    EXPECT_EQ(Collect(5, 8).size(), 56u);
}

TEST(MathExtensions, CombinationsAreLazyReuseOneArrayAndRestartOnEachBegin) {
    auto sequence = MathExtensions::Combinations(2, 1000000);  // would be huge if eager
    auto it = sequence.begin();
    // Only the address is kept, to be compared after the increment.
    const std::vector<int>* first = &*it;
    EXPECT_EQ(*it, (std::vector<int>{0, 1}));
    ++it;
    EXPECT_EQ(&*it, first);  // overwritten in place
    EXPECT_EQ(*it, (std::vector<int>{0, 2}));
    EXPECT_EQ(*sequence.begin(), (std::vector<int>{0, 1}));  // a fresh enumeration
    static_assert(std::ranges::input_range<CombinationSequence>);
}

}  // namespace
