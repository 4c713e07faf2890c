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
    // The seed last given (draws since do not change it).
    std::uint64_t Seed() const { return _seed; }

    float Value();  // uniform in [0, 1] (both ends included)
    float Range(float minInclusive, float maxInclusive);
    int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    std::uint64_t NextU64();
    // An independent generator seeded from this one (for worker tasks).
    Random Fork();

    // The whole generator state, so a recorded battle can resume the same draws.
    using State = std::array<std::uint64_t, 4>;
    const State& GetState() const { return _state; }
    // An all-zero state (which the generator never leaves) is refused: false.
    bool SetState(const State& state);

private:
    std::uint64_t _seed = 0;
    State _state{};
};

}  // namespace Platform
