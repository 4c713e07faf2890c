#pragma once
// A parallel loop over ranges inside a oneTBB arena, with the hand-offs told to the
// thread sanitizer: each range starts after the caller's work so far, and the
// caller goes on after every range. The ranges stay unordered among themselves.
// Shared by the job system (the fighters' pass) and the task pool (bot work).
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <cstddef>

#include "platform/ThreadAnnotations.h"

namespace Platform::Detail {

template <class F>
class ArenaLoop {
public:
    // Calls body(begin, end) over ranges at most `grain` long covering [0, count).
    // `start` and `end` name the two hand-offs for the sanitizer.
    static void Run(tbb::task_arena& arena, std::size_t count, std::size_t grain, F& body, const char* start,
                    const char* end) {
        Loop loop{body, start, end};
        Threads::HandOffRelease(start);
        Threads::HandOffRelease(Threads::FunctorCopyToken());
        arena.execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain), RangeBody(loop),
                              tbb::simple_partitioner());
        });
        Threads::HandOffAcquire(end);
    }

private:
    struct Loop {
        F& body;
        const char* start;
        const char* end;
    };
    // What oneTBB copies to its workers: only a pointer to the loop on the caller's
    // stack, with the copies announced to the thread sanitizer.
    struct RangeBody {
        const Loop* loop;
        explicit RangeBody(const Loop& l) : loop(&l) {}
        RangeBody(const RangeBody& other) : loop(Acquired(other).loop) {
            Threads::HandOffRelease(Threads::FunctorCopyToken());
        }
        RangeBody& operator=(const RangeBody&) = delete;
        void operator()(const tbb::blocked_range<std::size_t>& range) const {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            const Loop& l = *loop;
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
};

}  // namespace Platform::Detail
