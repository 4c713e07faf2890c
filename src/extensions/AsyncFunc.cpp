/*
 * Wraps the caller's routine in Run, which awaits it on the owner component and then reports the
 * end, provided its run number is still the current one.
 */
#include "extensions/AsyncFunc.h"

#include "platform/Log.h"

namespace Tessel::Extensions {

AsyncFuncBase::AsyncFuncBase(Platform::Component& owner) : _owner(&owner) {}

AsyncFuncBase::~AsyncFuncBase() { Stop(); }

Platform::RoutineHandle AsyncFuncBase::RoutineHandle() const {
    const Platform::Component* owner = _owner.Get();
    if (_handle == 0 || !owner || !owner->IsRoutineRunning(_handle)) return 0;
    return _handle;
}

void AsyncFuncBase::Stop() {
    ++_run;
    Platform::RoutineHandle handle = std::exchange(_handle, 0);
    if (handle == 0) return;
    if (Platform::Component* owner = _owner.Get()) owner->StopRoutine(handle);
}

void AsyncFuncBase::Launch(std::function<Platform::Routine()> make) {
    Stop();
    Platform::Component* owner = _owner.Get();
    if (!owner) {
        Platform::Log::Warning("AsyncFunc", "Not started: the owner component is gone");
        return;
    }
    // From a count of 0, Stop makes it 1 and this run takes 2; a later Stop makes it 3, so run 2
    // ends silently.
    const std::uint64_t run = ++_run;
    const Platform::RoutineHandle handle = owner->StartRoutine(Run(std::move(make), run));
    // A routine with no wait has already ended (and may have started another run).
    if (_run == run && owner->IsRoutineRunning(handle)) _handle = handle;
}

Platform::Routine AsyncFuncBase::Run(std::function<Platform::Routine()> make, std::uint64_t run) {
    co_await make();
    if (_run != run) co_return;
    // Cleared before the callback, so Finished sees an idle wrapper and may start the next run
    // itself.
    _handle = 0;
    if (Finished) Finished();
}

}  // namespace Tessel::Extensions
