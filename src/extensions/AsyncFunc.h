#pragma once
// Runs a routine as a frame-stepped routine on an owner component, so it can be
// restarted or stopped and reports when it has run to its end.
//
//     AsyncFunc<> _flash{*this, [this] { return Flash(); }};
//     AsyncFunc<int> _count{*this, [this](int to) { return CountTo(to); }};
//     _flash.Finished = [this] { ... };
//     _flash.Start();        // drops a run that was under way
//     _count.Start(10);
//
// Finished is raised once per run that reaches its end, never for a stopped or
// replaced run. The wrapper stops its run when it goes away.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace Tessel::Extensions {

class AsyncFuncBase {
public:
    explicit AsyncFuncBase(Platform::Component& owner);
    virtual ~AsyncFuncBase();
    AsyncFuncBase(const AsyncFuncBase&) = delete;
    AsyncFuncBase& operator=(const AsyncFuncBase&) = delete;

    // Null once the owner is destroyed.
    Platform::Component* Owner() const { return _owner.Get(); }
    // The handle of the run under way, or 0 when idle (also after the engine stopped
    // the run because its owner was disabled).
    Platform::RoutineHandle RoutineHandle() const;
    bool IsProcessing() const { return RoutineHandle() != 0; }

    // Ends the run under way without raising Finished; does nothing when idle.
    void Stop();

    std::function<void()> Finished;

protected:
    // Stops any run, then runs the routine `make` returns on the owner.
    void Launch(std::function<Platform::Routine()> make);

private:
    Platform::Routine Run(std::function<Platform::Routine()> make, std::uint64_t run);

    Platform::Ref<Platform::Component> _owner;
    Platform::RoutineHandle _handle = 0;
    // Counts starts and stops, so a run that was replaced or stopped while it was
    // still executing never clears the newer handle or raises Finished.
    std::uint64_t _run = 0;
};

template <class... Args>
class AsyncFunc;

template <>
class AsyncFunc<> : public AsyncFuncBase {
public:
    using Work = std::function<Platform::Routine()>;
    AsyncFunc(Platform::Component& owner, Work routine) : AsyncFuncBase(owner), _routine(std::move(routine)) {}
    void Start() { Launch(_routine); }

private:
    Work _routine;
};

template <class T>
class AsyncFunc<T> : public AsyncFuncBase {
public:
    using Work = std::function<Platform::Routine(T)>;
    AsyncFunc(Platform::Component& owner, Work routine) : AsyncFuncBase(owner), _routine(std::move(routine)) {}
    void Start(T argument) {
        Launch([work = _routine, argument = std::move(argument)] { return work(argument); });
    }

private:
    Work _routine;
};

}  // namespace Tessel::Extensions
