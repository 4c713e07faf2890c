#pragma once
// Data-parallel loops inside a frame (the fighter movement pass). ParallelFor
// returns only when every range is done, so a frame schedules and completes its
// jobs before any other code reads their results.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "platform/ThreadAnnotations.h"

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
        // Each range starts after the caller's work so far and the caller goes on
        // after every range; the ranges stay unordered among themselves.
        Loop<F> loop{body, &_loopStart, &_loopEnd};
        Threads::HandOffRelease(&_loopStart);
        Threads::HandOffRelease(Threads::FunctorCopyToken());
        _arena->execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain), RangeBody<F>(loop),
                              tbb::simple_partitioner());
        });
        Threads::HandOffAcquire(&_loopEnd);
    }

    // Cores of this machine.
    static int HardwareThreads();

private:
    template <class F>
    struct Loop {
        F& body;
        const char* start;
        const char* end;
    };
    // What oneTBB copies to its workers: only a pointer to the loop on the caller's
    // stack, with the copies announced to the thread sanitizer.
    template <class F>
    struct RangeBody {
        const Loop<F>* loop;
        explicit RangeBody(const Loop<F>& l) : loop(&l) {}
        RangeBody(const RangeBody& other) : loop(Acquired(other).loop) {
            Threads::HandOffRelease(Threads::FunctorCopyToken());
        }
        RangeBody& operator=(const RangeBody&) = delete;
        void operator()(const tbb::blocked_range<std::size_t>& range) const {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            const Loop<F>& l = *loop;
            // oneTBB recycles this functor's memory for later copies, on any thread.
            Threads::HandOffRelease(Threads::FunctorCopyToken());
            Threads::HandOffAcquire(l.start);
            l.body(range.begin(), range.end());
            Threads::HandOffRelease(l.end);
        }
        static const RangeBody& Acquired(const RangeBody& body) {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            return body;
        }
    };

    std::size_t AutoGrain(std::size_t count) const;

    int _workers = 1;
    std::unique_ptr<tbb::task_arena> _arena;
    // Addresses that name the two hand-offs of a loop for the thread sanitizer.
    char _loopStart = 0;
    char _loopEnd = 0;
};

}  // namespace Platform
