#pragma once
// Background work off the frame loop (bot decisions, asset loading). Run hands the
// work to worker threads and returns a handle at once; the main thread polls
// IsDone() and collects the result with Get(). With a worker count of 0 the work
// runs inline inside Run, which keeps tests deterministic.
//
// The pool's arena has a lower priority than the job system's: when the fighters'
// pass asks for threads, workers leave background work at the end of the range
// they are on, so bot decisions never hold cores the frame needs.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "platform/ArenaLoop.h"
#include "platform/ThreadAnnotations.h"

namespace Platform {

class Engine;
class TaskPool;

namespace Detail {
struct TaskStateBase {
    std::atomic<bool> done{false};
    std::exception_ptr error;
    void Finish() {
        done.store(true, std::memory_order_release);
        done.notify_all();
    }
    void Wait() const {
        while (!done.load(std::memory_order_acquire)) done.wait(false, std::memory_order_acquire);
    }
};
template <class T>
struct TaskState : TaskStateBase {
    std::function<T()> work;
    std::optional<T> value;
    void Execute() {
        try {
            value.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        work = nullptr;
        Finish();
    }
};
template <>
struct TaskState<void> : TaskStateBase {
    std::function<void()> work;
    void Execute() {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        work = nullptr;
        Finish();
    }
};
}  // namespace Detail

// The caller's view of one task. Copies share the task; a default handle is not Valid.
template <class T>
class TaskHandle {
public:
    TaskHandle() = default;

    bool Valid() const { return _state != nullptr; }
    bool IsDone() const { return _state && _state->done.load(std::memory_order_acquire); }
    // Waits for the task, then hands out its result (rethrows what the work threw).
    // Valid handles only.
    decltype(auto) Get() const {
        _state->Wait();
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return static_cast<T&>(*_state->value);
    }
    void Wait() const {
        if (_state) _state->Wait();
    }

private:
    friend class TaskPool;
    explicit TaskHandle(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::TaskState<T>> _state;
};

class TaskPool {
public:
    // All cores.
    TaskPool();
    explicit TaskPool(Engine&) : TaskPool() {}
    // Waits for every task still running.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Worker threads; 0 runs each task inline in Run, a negative count means all
    // cores. Waits for the running tasks before switching.
    void SetWorkerCount(int count);
    int WorkerCount() const { return _workers; }

    // Work must not touch main-thread state; hand it copies or immutable data.
    template <class T>
    TaskHandle<T> Run(std::function<T()> work) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->work = std::move(work);
        if (!_arena) {
            state->Execute();
        } else {
            // The work and its captures were made here, before the worker picks it up;
            // WaitAll's caller goes on after every task's end.
            Threads::HandOffRelease(state.get());
            // Enqueued, not spawned: a task spawned from the caller's slot can sit
            // there unseen by sleeping workers once the caller leaves the arena,
            // and a later Get() would then wait for ever.
            _arena->enqueue(_group->defer(TaskBody<T>(this, state)));
        }
        return TaskHandle<T>(std::move(state));
    }

    // Waits for every task started so far.
    void WaitAll();

    // Calls body(begin, end) over disjoint ranges covering [0, count), each at most
    // `grain` long (0 picks one), on this pool's threads, and returns when all are
    // done. Meant for a task of this pool that splits its work; the caller takes
    // part. Without workers the ranges run in order on the caller.
    template <class F>
    void ParallelFor(std::size_t count, std::size_t grain, F&& body) {
        if (count == 0) return;
        if (grain == 0) grain = std::max<std::size_t>(1, count / (static_cast<std::size_t>(_workers + 1) * 4));
        if (!_arena) {
            for (std::size_t begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain));
            return;
        }
        Detail::ArenaLoop<std::remove_reference_t<F>>::Run(*_arena, count, grain, body, &_loopStart, &_loopEnd);
    }

private:
    // oneTBB may still run `call` on one of its workers while this thread waits
    // (when the caller's slot is taken); the sanitizer is told both ways.
    template <class F>
    void InArena(F&& call) {
        Threads::HandOffRelease(Threads::FunctorCopyToken());
        _arena->execute([&call] {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            call();
            Threads::HandOffRelease(Threads::FunctorCopyToken());
        });
        Threads::HandOffAcquire(Threads::FunctorCopyToken());
    }

    // What oneTBB stores and hands to a worker; its copies are announced to the
    // thread sanitizer because oneTBB's own hand-over is invisible to it. The task
    // keeps its state alive even if every handle is dropped.
    template <class T>
    struct TaskBody {
        TaskPool* pool;
        std::shared_ptr<Detail::TaskState<T>> state;
        TaskBody(TaskPool* p, std::shared_ptr<Detail::TaskState<T>> s) : pool(p), state(std::move(s)) {
            Threads::HandOffRelease(Threads::FunctorCopyToken());
        }
        TaskBody(const TaskBody& other) { CopyFrom(other); }
        TaskBody(TaskBody&& other) noexcept { CopyFrom(other); }
        TaskBody& operator=(const TaskBody&) = delete;
        void CopyFrom(const TaskBody& other) {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            pool = other.pool;
            state = other.state;
            Threads::HandOffRelease(Threads::FunctorCopyToken());
        }
        void operator()() const {
            Threads::HandOffAcquire(Threads::FunctorCopyToken());
            Threads::HandOffRelease(Threads::FunctorCopyToken());  // its memory is recycled
            Threads::HandOffAcquire(state.get());
            state->Execute();
            Threads::HandOffRelease(&pool->_tasksEnd);
        }
    };

    int _workers = 0;
    std::unique_ptr<tbb::task_arena> _arena;
    std::unique_ptr<tbb::task_group> _group;
    char _tasksEnd = 0;  // names the end of the tasks for the thread sanitizer
    char _loopStart = 0, _loopEnd = 0;  // and the hand-offs of a loop
};

}  // namespace Platform
