#include "extensions/RandomExtensions.h"

namespace Tessel::Extensions {

int RandomExtensions::IndexByWeight(Platform::Random& random, std::span<const float> weights) {
    float sum = 0;
    for (float weight : weights)
        if (weight > 0) sum += weight;
    return IndexForDraw(weights, random.Range(0.0f, sum));
}

int RandomExtensions::IndexForDraw(std::span<const float> weights, float draw) {
    float total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // An entry of no weight is never picked, not even by a draw of exactly 0
        // that the running total before it already reaches.
        if (weights[i] <= 0) continue;
        total += weights[i];
        if (total >= draw) return static_cast<int>(i);
    }
    // Rounding can leave the total just below a draw of the whole sum: the last
    // weighted entry owns that end.
    for (std::size_t i = weights.size(); i-- > 0;)
        if (weights[i] > 0) return static_cast<int>(i);
    return 0;
}

}  // namespace Tessel::Extensions
