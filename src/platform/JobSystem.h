#pragma once
// Data-parallel loops inside a frame (the fighter movement pass). ParallelFor
// returns only when every range is done, so a frame schedules and completes its
// jobs before any other code reads their results.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <tbb/task_arena.h>

#include "platform/ArenaLoop.h"

namespace Platform {

class Engine;

class JobSystem {
public:
    // All cores.
    JobSystem();
    explicit JobSystem(Engine&) : JobSystem() {}
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    // Threads that run a loop, the calling thread included; 0 means all cores.
    void SetWorkerCount(int count);
    int WorkerCount() const { return _workers; }

    // Calls body(begin, end) over disjoint ranges that together cover [0, count),
    // each at most `grain` long (grain 0 picks one). With one worker the ranges run
    // in order on the calling thread. Bodies run concurrently: each must touch only
    // the data of its own indices. Not re-entrant from inside a body.
    template <class F>
    void ParallelFor(std::size_t count, std::size_t grain, F&& body) {
        if (count == 0) return;
        if (grain == 0) grain = AutoGrain(count);
        if (_workers <= 1) {
            for (std::size_t begin = 0; begin < count; begin += grain)
                body(begin, std::min(count, begin + grain));
            return;
        }
        Detail::ArenaLoop<std::remove_reference_t<F>>::Run(*_arena, count, grain, body, &_loopStart, &_loopEnd);
    }

    // Cores of this machine.
    static int HardwareThreads();

private:
    std::size_t AutoGrain(std::size_t count) const;

    int _workers = 1;
    std::unique_ptr<tbb::task_arena> _arena;
    // Addresses that name the two hand-offs of a loop for the thread sanitizer.
    char _loopStart = 0;
    char _loopEnd = 0;
};

}  // namespace Platform
