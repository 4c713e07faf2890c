#pragma once
// The balance one building grows by: the side's numbers from the shared balance,
// scaled by the building's spawner level, with the authored garrison (start
// population and cap) while the building is neutral. Owned buildings always
// follow the shared balance, so upgrades keep their meaning on every level.
#include <optional>

#include "battlefield/IPopulationBalance.h"
#include "platform/Component.h"

class BuildingBalance : public Platform::Component, public IPopulationBalance {
public:
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 3;

    struct Settings {
        int level = MIN_LEVEL;
        std::optional<int> neutralStartPopulation;
        std::optional<int> neutralCap;
    };

    BuildingBalance() : BuildingBalance(Settings{MIN_LEVEL, std::nullopt, std::nullopt}) {}
    explicit BuildingBalance(Settings settings, IPopulationBalance* shared = nullptr)
        : _settings(settings), _shared(shared) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;

    const Settings& GetSettings() const { return _settings; }
    // Growth and cap multipliers of a spawner level (clamped into 1..3).
    static float RateFactor(int level);
    static float CapFactor(int level);

    float GetStartPopulation(PlayerType owner) override;
    float GetPopulationRate(PlayerType owner) override;
    float GetBuildingPopulationLimit(PlayerType owner) override;

private:
    Settings _settings;
    IPopulationBalance* _shared;
};
