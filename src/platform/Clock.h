#pragma once
// Real (wall) time as the engine sees it. The window uses the SDL performance
// counter; tests use the manual clock so that every run is the same.
#include <cstdint>

namespace Platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed start.
    virtual double Seconds() const = 0;
};

class ManualClock final : public Clock {
public:
    double Seconds() const override { return _seconds; }
    void Advance(double seconds) { _seconds += seconds; }
    void Set(double seconds) { _seconds = seconds; }

private:
    double _seconds = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    double Seconds() const override;

private:
    std::int64_t _start;
};

}  // namespace Platform
