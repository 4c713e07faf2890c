#pragma once
// How a calculation spreads independent pieces of work over threads: the loop
// calls body(begin, end) over disjoint ranges that together cover [0, count) and
// returns when all are done. The calculation passes no threads of its own, so an
// empty loop simply runs everything in order on the calling thread.
#include <cstddef>
#include <functional>

namespace Tessel::Bot::V3 {

using LoopBody = std::function<void(std::size_t begin, std::size_t end)>;
using ParallelLoop = std::function<void(std::size_t count, const LoopBody& body)>;

inline void RunLoop(const ParallelLoop& loop, std::size_t count, const LoopBody& body) {
    if (count == 0) return;
    if (loop)
        loop(count, body);
    else
        body(0, count);
}

}  // namespace Tessel::Bot::V3
