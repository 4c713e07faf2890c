/*
 * Checks that ParallelFor splits an index range into pieces that cover it exactly once, for many
 * mixes of count, grain and workers. Callbacks may run on several threads, so shared counters are
 * atomic, or each index writes only its own element, and the results are read after ParallelFor
 * has returned. With a single worker the pieces must run in order on the calling thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/JobSystem.h"

using namespace Platform;

namespace {

// One mix to try: 0 workers means all cores, and a grain of 0 leaves the length of a range
// unchecked.
struct ForCase {
    size_t count;
    size_t grain;
    int workers;
};

TEST(JobSystem, ParallelForCoversEveryIndexOnce) {
    const ForCase cases[] = {
        {0, 1, 1},     {0, 4, 4},     {1, 1, 1},       {1, 64, 4},       {7, 3, 1},   {7, 3, 2},
        {100, 1, 4},   {100, 0, 4},   {100, 100, 4},   {100, 1000, 3},   {1000, 7, 0}, {4097, 64, 8},
        {100000, 256, 0}, {100000, 0, 1}, {33, 5, 6},
    };
    for (const ForCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " grain " << c.grain << " workers " << c.workers);
        JobSystem jobs;
        jobs.SetWorkerCount(c.workers);
        // The extra element keeps the array from being empty when count is 0.
        auto hits = std::make_unique<std::atomic<int>[]>(c.count + 1);
        std::atomic<size_t> longest{0};
        std::atomic<int> calls{0};
        jobs.ParallelFor(c.count, c.grain, [&](size_t begin, size_t end) {
            ++calls;
            EXPECT_LT(begin, end);
            size_t length = end - begin;
            size_t seen = longest.load();
            // A failed exchange reloads seen, so the loop ends once this length is stored or
            // another thread has stored one at least as long.
            while (length > seen && !longest.compare_exchange_weak(seen, length)) {
            }
            // Relaxed order is enough because the counts are only read after ParallelFor returns.
            for (size_t i = begin; i < end; ++i) hits[i].fetch_add(1, std::memory_order_relaxed);
        });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i;
        if (c.count == 0) {
            EXPECT_EQ(calls.load(), 0);
        }
        if (c.grain > 0) {
            EXPECT_LE(longest.load(), c.grain);
        }
    }
}

TEST(JobSystem, OneWorkerRunsRangesInOrderOnTheCaller) {
    JobSystem jobs;
    jobs.SetWorkerCount(1);
    EXPECT_EQ(jobs.WorkerCount(), 1);
    std::vector<std::pair<size_t, size_t>> ranges;  // unsynchronised: must stay on this thread
    jobs.ParallelFor(10, 4, [&](size_t begin, size_t end) { ranges.emplace_back(begin, end); });
    // The last range is cut short: 10 items in steps of 4 leave 2.
    EXPECT_EQ(ranges, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {4, 8}, {8, 10}}));
}

TEST(JobSystem, ZeroMeansAllCoresAndTheServiceIsShared) {
    Engine engine;
    JobSystem& jobs = engine.Service<JobSystem>();
    EXPECT_EQ(&jobs, &engine.Service<JobSystem>());
    jobs.SetWorkerCount(0);
    EXPECT_EQ(jobs.WorkerCount(), JobSystem::HardwareThreads());
    jobs.SetWorkerCount(3);
    EXPECT_EQ(jobs.WorkerCount(), 3);
    // Results written per index are all there once ParallelFor returns.
    std::vector<int> squares(5000);
    // Ranges do not overlap, so no two threads write the same element and no lock is needed.
    jobs.ParallelFor(squares.size(), 0, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) squares[i] = static_cast<int>(i * i % 1000);
    });
    for (size_t i = 0; i < squares.size(); ++i) ASSERT_EQ(squares[i], static_cast<int>(i * i % 1000));
}

}  // namespace
