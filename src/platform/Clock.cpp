/*
 * Measures seconds since construction on a monotonic clock, so changes to the system time do not
 * affect it.
 */
#include "platform/Clock.h"

#include <chrono>

namespace Platform {

static std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyClock::SteadyClock() : _start(NowNanoseconds()) {}

// Subtracting as integers keeps precision before the conversion to double.
double SteadyClock::Seconds() const { return static_cast<double>(NowNanoseconds() - _start) * 1e-9; }

}  // namespace Platform
