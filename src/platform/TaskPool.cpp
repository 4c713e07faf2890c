#include "platform/TaskPool.h"

#include <algorithm>
#include <thread>

namespace Platform {

namespace {
int AllCores() {
    int cores = tbb::this_task_arena::max_concurrency();
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores);
}
}  // namespace

TaskPool::TaskPool() { SetWorkerCount(-1); }

TaskPool::~TaskPool() { WaitAll(); }

void TaskPool::WaitAll() {
    if (!_arena) return;
    InArena([this] { _group->wait(); });
    Threads::HandOffAcquire(&_tasksEnd);
}

void TaskPool::SetWorkerCount(int count) {
    // The scheduler runs at most one worker fewer than the cores it reports (the
    // rest is the caller's), so "all cores" asks for exactly that many.
    int workers = count < 0 ? std::max(1, AllCores() - 1) : count;
    if (workers == _workers && (workers == 0 || _arena)) return;
    WaitAll();
    _group.reset();
    _arena.reset();
    _workers = workers;
    if (_workers == 0) return;
    // `_workers` threads of their own, so tasks progress while the main thread goes
    // on with its frame, plus one slot for the caller: handing a task over then
    // runs on the caller instead of being passed to a worker and waited for.
    _arena = std::make_unique<tbb::task_arena>(_workers + 1, 1, tbb::task_arena::priority::low);
    _group = std::make_unique<tbb::task_group>();
}

}  // namespace Platform
