#include "platform/Random.h"

#include <algorithm>
#include <limits>

namespace Platform {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// 2^24 - 1: a float holds every multiple of 1/2^24 in [0, 1] exactly, and dividing by
// one less than the count of steps makes both 0 and 1 reachable.
constexpr std::uint64_t FLOAT_STEPS = (1ULL << 24) - 1;

}  // namespace

Random::Random(std::uint64_t seed) { SetSeed(seed); }

void Random::SetSeed(std::uint64_t seed) {
    _seed = seed;
    std::uint64_t mix = seed;
    for (auto& word : _state) word = SplitMix64(mix);
    // xoshiro never leaves the all-zero state; splitmix practically never yields it.
    if (std::all_of(_state.begin(), _state.end(), [](std::uint64_t w) { return w == 0; })) _state[0] = 1;
}

bool Random::SetState(const State& state) {
    if (std::all_of(state.begin(), state.end(), [](std::uint64_t w) { return w == 0; })) return false;
    _state = state;
    return true;
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
    const std::uint64_t shifted = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= shifted;
    _state[3] = RotateLeft(_state[3], 45);
    return result;
}

float Random::Value() {
    const std::uint64_t step = NextU64() >> 40;  // top 24 bits, the best ones
    return static_cast<float>(static_cast<double>(step) / static_cast<double>(FLOAT_STEPS));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding of the sum may step just past an end.
    const auto [low, high] = std::minmax(minInclusive, maxInclusive);
    return std::clamp(value, low, high);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
    // Rejecting the top partial block keeps every value equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw = NextU64();
    while (draw >= limit) draw = NextU64();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

Random Random::Fork() {
    // The fork takes over this stream from here; this generator jumps 2^128 draws ahead,
    // so the two never overlap.
    Random fork(*this);
    static constexpr std::uint64_t JUMP[] = {0x180EC6D33CFD0ABAULL, 0xD5A61266F0C9392CULL, 0xA9582618E03FC9AAULL,
                                             0x39ABDC4529B1661CULL};
    std::array<std::uint64_t, 4> jumped{};
    for (std::uint64_t word : JUMP) {
        for (int bit = 0; bit < 64; ++bit) {
            if (word & (1ULL << bit))
                for (size_t i = 0; i < jumped.size(); ++i) jumped[i] ^= _state[i];
            NextU64();
        }
    }
    _state = jumped;
    return fork;
}

}  // namespace Platform
