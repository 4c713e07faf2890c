#pragma once
// Random picks drawn from the game's seeded generator, so a seed replays them.
#include <iterator>
#include <span>

#include "platform/Random.h"

namespace Tessel::Extensions {

class RandomExtensions {
public:
    RandomExtensions() = delete;

    // A uniformly chosen element (a copy), or a value-initialised one (null, 0) when
    // the collection is empty.
    template <class Collection>
    static auto RandomElement(Platform::Random& random, const Collection& collection) {
        using Value = std::decay_t<decltype(*std::begin(collection))>;
        const auto count = static_cast<int>(std::distance(std::begin(collection), std::end(collection)));
        if (count == 0) return Value{};
        auto it = std::begin(collection);
        std::advance(it, random.Range(0, count));
        return Value(*it);
    }

    // An index chosen with probability proportional to its weight: a draw r from
    // [0, sum] (both ends included) picks the first index of positive weight whose
    // running total reaches r. Entries of weight 0 (or less) are never picked; 0 when
    // no weight is positive.
    static int IndexByWeight(Platform::Random& random, std::span<const float> weights);
    // The index IndexByWeight picks for the draw `draw` from [0, sum of the positive weights].
    static int IndexForDraw(std::span<const float> weights, float draw);
};

}  // namespace Tessel::Extensions
