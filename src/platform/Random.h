#pragma once
// The one seedable generator: every random draw of the game goes through it.
// xoshiro256** seeded through splitmix64, with floats mapped by hand, so a seed
// gives the same sequence on every machine and standard library.
#include <array>
#include <cstdint>

namespace Platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EED);
    void SetSeed(std::uint64_t seed);

    float Value();  // uniform in [0, 1] (both ends included)
    float Range(float minInclusive, float maxInclusive);
    int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    std::uint64_t NextU64();
    // An independent generator seeded from this one (for worker tasks).
    Random Fork();

private:
    std::array<std::uint64_t, 4> _state{};
};

}  // namespace Platform
