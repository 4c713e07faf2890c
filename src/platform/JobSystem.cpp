#include "platform/JobSystem.h"

#include <thread>

namespace Platform {

JobSystem::JobSystem() { SetWorkerCount(0); }

JobSystem::~JobSystem() = default;

int JobSystem::HardwareThreads() {
    int cores = tbb::this_task_arena::max_concurrency();
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores);
}

void JobSystem::SetWorkerCount(int count) {
    int workers = count <= 0 ? HardwareThreads() : count;
    if (workers == _workers && (_arena || workers == 1)) return;
    _workers = workers;
    _arena.reset();
    // The calling thread takes part in every loop, so it keeps one slot.
    if (_workers > 1) _arena = std::make_unique<tbb::task_arena>(_workers);
}

std::size_t JobSystem::AutoGrain(std::size_t count) const {
    // A few ranges per worker balances uneven bodies without drowning in overhead.
    std::size_t ranges = static_cast<std::size_t>(_workers) * 8;
    return std::max<std::size_t>(1, (count + ranges - 1) / ranges);
}

}  // namespace Platform
