/*
 * Answers population questions for one building by taking the shared balance's number and
 * multiplying it by a factor for the building's level. Authored neutral values replace the result
 * outright and are not scaled. Without a shared balance the remaining answers are 0.
 */
#include "flow/BuildingBalance.h"

#include <algorithm>
#include <array>

#include "platform/Container.h"

namespace {
// Index 0 is level 1. A bigger spawner grows faster and holds more.
constexpr std::array<float, 3> RATE_FACTORS = {1.0f, 1.25f, 1.5f};
constexpr std::array<float, 3> CAP_FACTORS = {1.0f, 1.5f, 2.0f};

// Clamping keeps the table lookups in range: level 0 gives index 0 and level 9 gives index 2.
size_t LevelIndex(int level) {
    return static_cast<size_t>(std::clamp(level, BuildingBalance::MIN_LEVEL, BuildingBalance::MAX_LEVEL) - 1);
}
}  // namespace

void BuildingBalance::Inject(Platform::Container& container) {
    // A balance passed to the constructor is kept; the container only fills a gap.
    if (!_shared) _shared = container.Resolve<IPopulationBalance>();
}

float BuildingBalance::RateFactor(int level) { return RATE_FACTORS[LevelIndex(level)]; }
float BuildingBalance::CapFactor(int level) { return CAP_FACTORS[LevelIndex(level)]; }

float BuildingBalance::GetStartPopulation(PlayerType owner) {
    if (owner == PlayerType::Neutral && _settings.neutralStartPopulation)
        return static_cast<float>(*_settings.neutralStartPopulation);
    return _shared ? _shared->GetStartPopulation(owner) : 0.0f;
}

float BuildingBalance::GetPopulationRate(PlayerType owner) {
    return _shared ? _shared->GetPopulationRate(owner) * RateFactor(_settings.level) : 0.0f;
}

float BuildingBalance::GetBuildingPopulationLimit(PlayerType owner) {
    if (owner == PlayerType::Neutral && _settings.neutralCap) return static_cast<float>(*_settings.neutralCap);
    // A shared limit of 20 becomes 30 at level 2.
    return _shared ? _shared->GetBuildingPopulationLimit(owner) * CapFactor(_settings.level) : 0.0f;
}
