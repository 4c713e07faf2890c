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
    int workers = count < 0 ? AllCores() : count;
    if (workers == _workers && (workers == 0 || _arena)) return;
    WaitAll();
    _group.reset();
    _arena.reset();
    _workers = workers;
    if (_workers == 0) return;
    // `_workers` threads of their own, so tasks progress while the main thread goes
    // on with its frame, plus one slot for the caller: handing a task over then
    // runs on the caller instead of being passed to a worker and waited for.
    _arena = std::make_unique<tbb::task_arena>(_workers + 1, 1);
    _group = std::make_unique<tbb::task_group>();
}

}  // namespace Platform
