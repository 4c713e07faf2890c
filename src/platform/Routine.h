#pragma once
// Frame-stepped routines as C++20 coroutines. A routine is owned by a component,
// runs synchronously until its first wait when started, and is resumed by the
// engine once its wait is over:
//
//     Platform::Routine Blink() {
//         co_await Platform::WaitForSeconds{0.5f};    // game time (stops at time scale 0)
//         co_await Platform::WaitForSecondsRealtime{1}; // unscaled time
//         co_await Platform::NextFrame{};
//         co_await Platform::WaitForEndOfFrame{};
//         co_await Platform::WaitUntil{[this] { return ready; }};
//         co_await OtherRoutine();                      // runs it to its end first
//     }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "platform/Ref.h"

namespace Platform {

class Component;
class Time;
struct RoutineState;

using RoutineHandle = std::uint64_t;  // 0 means "none"

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

enum class WaitKind : std::uint8_t { Running, NextFrame, GameSeconds, UnscaledSeconds, EndOfFrame, Until };

struct RoutineState {
    RoutineHandle id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> current;
    WaitKind wait = WaitKind::Running;
    double until = 0;
    std::function<bool()> predicate;
    std::int64_t suspendFrame = 0;
    bool running = false;
    bool stopped = false;
};

// Awaitables. Each records its wait in the routine's state.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Runs the routines of all components; owned by the engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : _time(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes every routine whose wait is over (all waits but end of frame).
    void TickFrame();
    // Resumes the routines waiting for the end of the frame.
    void TickEndOfFrame();

    const Time& GetTime() const { return *_time; }

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void Compact();
    bool Ready(const RoutineState& state) const;

    const Time* _time;
    std::vector<std::unique_ptr<RoutineState>> _states;
    RoutineHandle _nextId = 0;
    int _ticking = 0;
    bool _dirty = false;
};

}  // namespace Platform
