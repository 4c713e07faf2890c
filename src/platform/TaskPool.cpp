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
    _arena->execute([this] { _group->wait(); });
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
    // No slot is kept for the caller: tasks must progress while the main thread
    // goes on with its frame.
    _arena = std::make_unique<tbb::task_arena>(_workers, 0);
    _group = std::make_unique<tbb::task_group>();
}

}  // namespace Platform
