/*
 * Checks the picking of random elements and of indices by weight. Seeds are fixed, so the
 * statistical tests see the same draws on each run. Exact boundaries are tested through
 * IndexForDraw with chosen draws, because a random draw would hardly ever land on them.
 */
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "extensions/RandomExtensions.h"
#include "platform/Random.h"

using namespace Tessel::Extensions;

namespace {

// Neutral is 0 and therefore what a value-initialized Side holds, which the test of the empty
// collection relies on.
enum class Side { Neutral = 0, First = 1, Second = 2 };
struct Building {};

TEST(RandomExtensions, RandomElementOfAnEmptyCollectionIsTheDefault) {
    Platform::Random random(1);
    EXPECT_EQ(RandomExtensions::RandomElement(random, std::vector<Building*>{}), nullptr);
    EXPECT_EQ(RandomExtensions::RandomElement(random, std::vector<Side>{}), Side::Neutral);
    EXPECT_EQ(RandomExtensions::RandomElement(random, std::vector<std::string>{}), "");
}

TEST(RandomExtensions, RandomElementReachesEveryElementEvenly) {
    Platform::Random random(3);
    const std::list<std::string> names = {"a", "b", "c", "d"};  // any collection with an order
    std::map<std::string, int> counts;
    for (int i = 0; i < 8000; ++i) ++counts[RandomExtensions::RandomElement(random, names)];
    // Checked first because the loop below visits only names that were drawn, so a name never
    // picked would go unnoticed there.
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [name, count] : counts) EXPECT_NEAR(count, 2000, 200) << name;
}

TEST(RandomExtensions, IndexByWeightFollowsTheWeights) {
    Platform::Random random(42);
    const std::array<float, 3> weights = {1, 3, 0};
    std::array<int, 3> counts{};
    for (int i = 0; i < 40000; ++i) ++counts[static_cast<size_t>(RandomExtensions::IndexByWeight(random, weights))];
    // The weights add up to 4, so 40000 draws should split into 10000, 30000 and none. The
    // tolerance is about seven standard deviations.
    EXPECT_NEAR(counts[0], 10000, 600);
    EXPECT_NEAR(counts[1], 30000, 600);
    EXPECT_EQ(counts[2], 0);
}

TEST(RandomExtensions, IndexByWeightEdgeCases) {
    Platform::Random random(7);
    const std::vector<float> middleOnly = {0, 1, 0};
    const std::vector<float> allZero = {0, 0, 0};
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(RandomExtensions::IndexByWeight(random, middleOnly), 1);
        EXPECT_EQ(RandomExtensions::IndexByWeight(random, allZero), 0);
    }
    // An empty list gives 0 too, which is no valid index into it, so a caller has to check for
    // emptiness itself.
    EXPECT_EQ(RandomExtensions::IndexByWeight(random, std::vector<float>{}), 0);
    EXPECT_EQ(RandomExtensions::IndexByWeight(random, std::vector<float>{5}), 0);
}

TEST(RandomExtensions, EntriesOfNoWeightAreNeverPickedWhateverTheDraw) {
    const std::vector<float> weights = {0, 3, 0, 1, 0};
    const struct {
        float draw;
        int index;
    } cases[] = {{0.0f, 1}, {1.5f, 1}, {3.0f, 1}, {3.0001f, 3}, {4.0f, 3}, {4.5f, 3}};
    // The running sums are 0, 3, 3, 4, 4. A draw of 0 skips the weightless first entry, 3.0 still
    // belongs to index 1 while 3.0001 moves on to 3, and 4.5, beyond the total, ends at the last
    // entry that has weight.
    for (const auto& c : cases) EXPECT_EQ(RandomExtensions::IndexForDraw(weights, c.draw), c.index) << c.draw;
}

TEST(RandomExtensions, SameSeedSamePicks) {
    Platform::Random a(99), b(99);
    const std::vector<float> weights = {0.2f, 0.5f, 0.3f};
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomExtensions::IndexByWeight(a, weights), RandomExtensions::IndexByWeight(b, weights));
}

}  // namespace
