#pragma once
// The calendar time of the device, for what the game measures across runs (time
// away while it was closed). The game reads the system clock; tests bind a manual
// clock in the engine's container and move it as they please.
#include <chrono>

namespace Platform {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~WallClock() = default;
    virtual TimePoint Now() const = 0;

    // The device's clock.
    static const WallClock& System();
};

class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(TimePoint start = TimePoint(std::chrono::seconds(1'893'456'000)))  // 2030-01-01
        : _now(start) {}
    TimePoint Now() const override { return _now; }
    void Set(TimePoint now) { _now = now; }
    void Advance(std::chrono::system_clock::duration step) { _now += step; }

private:
    TimePoint _now;
};

}  // namespace Platform
