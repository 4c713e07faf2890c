/*
 * Serves the system clock through one stateless object, built on the first System call and shared
 * by all callers.
 */
#include "platform/WallClock.h"

namespace Platform {

namespace {
class SystemWallClock final : public WallClock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
};
}  // namespace

const WallClock& WallClock::System() {
    static const SystemWallClock clock;
    return clock;
}

}  // namespace Platform
