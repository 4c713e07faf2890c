#include "extensions/RandomExtensions.h"

namespace Tessel::Extensions {

int RandomExtensions::IndexByWeight(Platform::Random& random, std::span<const float> weights) {
    float sum = 0;
    for (float weight : weights) sum += weight;
    const float draw = random.Range(0.0f, sum);
    float total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        if (total >= draw) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace Tessel::Extensions
