/*
 * Checks a pool that runs callables on worker threads, or inside Run itself when the worker count
 * is zero. Run hands back a typed handle, whose Get waits for the task and then yields its result
 * or rethrows its exception. Lowering the worker count to zero and destroying the pool both wait
 * for outstanding tasks, even where their handles were dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/TaskPool.h"

using namespace Platform;

namespace {

TEST(TaskPool, ZeroWorkersRunsInlineAtRun) {
    Engine engine;
    TaskPool& pool = engine.Service<TaskPool>();
    pool.SetWorkerCount(0);
    int ran = 0;
    // A first run gives 1 * 21 = 21 and a second would give 42, so the value too shows whether
    // collecting ran the task again.
    TaskHandle<int> handle = pool.Run<int>([&] { return ++ran * 21; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(handle.Valid());
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Get(), 21);
    EXPECT_EQ(handle.Get(), 21);  // collecting twice gives the same result
    EXPECT_EQ(ran, 1);
}

TEST(TaskPool, DefaultHandleIsNotValid) {
    TaskHandle<int> handle;
    EXPECT_FALSE(handle.Valid());
    EXPECT_FALSE(handle.IsDone());
    handle.Wait();  // harmless
}

TEST(TaskPool, ThreadedTasksDeliverTheirResults) {
    TaskPool pool;
    pool.SetWorkerCount(4);
    std::vector<TaskHandle<std::string>> handles;
    for (int i = 0; i < 64; ++i) {
        std::vector<int> input(100, i);  // each task owns a copy of its data
        handles.push_back(pool.Run<std::string>([input] {
            int sum = 0;
            for (int v : input) sum += v;
            return std::to_string(sum);
        }));
    }
    // Handles are read in the order of submission, whichever worker finishes first; task 63 sums a
    // hundred 63s to 6300.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(handles[i].Get(), std::to_string(i * 100));
}

TEST(TaskPool, TasksFinishWithoutBeingWaitedOn) {
    TaskPool pool;
    pool.SetWorkerCount(1);
    TaskHandle<int> handle = pool.Run<int>([] { return 5; });
    // The main thread only polls, as a frame loop does.
    for (int i = 0; i < 5000 && !handle.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The polling is bounded, so a task that never finishes fails here instead of blocking in Get.
    ASSERT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Get(), 5);
}

TEST(TaskPool, VoidTasksAndErrors) {
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        TaskPool pool;
        pool.SetWorkerCount(workers);
        std::atomic<int> ran{0};
        TaskHandle<void> done = pool.Run<void>([&] { ++ran; });
        done.Get();
        EXPECT_EQ(ran.load(), 1);
        TaskHandle<int> failed = pool.Run<int>([]() -> int { throw std::runtime_error("no candidates"); });
        EXPECT_THROW(failed.Get(), std::runtime_error);
        EXPECT_TRUE(failed.IsDone());
    }
}

TEST(TaskPool, DestructionAndSwitchingWaitForRunningTasks) {
    // Declared outside the pool's block, because the tasks count through a reference that must
    // outlive the pool.
    std::atomic<int> finished{0};
    {
        TaskPool pool;
        pool.SetWorkerCount(2);
        for (int i = 0; i < 4; ++i)
            pool.Run<void>([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++finished;
            });
        // Must block until all four tasks have counted, since the total is read straight after it.
        pool.SetWorkerCount(0);
        EXPECT_EQ(finished.load(), 4);
        pool.SetWorkerCount(2);
        pool.Run<void>([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });  // the handle is dropped at once
    }
    EXPECT_EQ(finished.load(), 5);
}

}  // namespace
