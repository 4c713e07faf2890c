/*
 * Runs coroutines as routines owned by components and advances them from the frame loop. Start
 * takes over the coroutine and runs it at once up to its first wait. The awaiters record in the
 * shared RoutineState what is awaited, and TickFrame or TickEndOfFrame resumes the innermost
 * coroutine once that is due. Awaiting another Routine makes it current until it ends, then
 * control returns to its parent. Finished entries stay in the list until Compact runs with no tick
 * or resume in progress.
 */
#include "platform/Routine.h"

#include <exception>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Platform {

void Routine::promise_type::unhandled_exception() {
    // Routines never throw across the frame loop; an escaping exception is a bug.
    try {
        // Rethrowing is how the handler gets at the exception's type and message, as
        // std::exception_ptr offers no direct access to either.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("Routine", fmt::format("Unhandled exception: {}", e.what()));
    } catch (...) {
        Log::Error("Routine", "Unhandled exception");
    }
    std::terminate();
}

// Returning the parent's handle resumes it without deepening the stack. A routine with no
// continuation has nobody waiting, so the no-op handle gives control back to whoever called
// resume().
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    auto& promise = finished.promise();
    if (promise.continuation) {
        if (promise.state) promise.state->current = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

// The child shares its parent's state, so a wait inside it, however deeply nested, is recorded in
// the one entry the scheduler checks.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineState* state = parent.promise().state;
    _handle.promise().state = state;
    _handle.promise().continuation = parent;
    if (state) state->current = _handle;
    return _handle;
}

static void Suspend(Routine::Handle h, WaitKind kind) {
    RoutineState* state = h.promise().state;
    state->current = h;
    state->wait = kind;
    state->suspendFrame = state->owner ? state->owner->GetTime().FrameCount() : 0;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::GameSeconds);
    RoutineState* state = h.promise().state;
    // The deadline is absolute: waiting 2.5 seconds from game time 10.0 sets 12.5, and the first
    // tick at or past that resumes the routine.
    state->until = state->owner->GetTime().GameTimePrecise() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::UnscaledSeconds);
    RoutineState* state = h.promise().state;
    state->until = state->owner->GetTime().UnscaledTimePrecise() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::NextFrame); }

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::EndOfFrame); }

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::Until);
    h.promise().state->predicate = std::move(predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::Until);
    // The condition is inverted so that one wait kind, Until, serves both awaiters.
    h.promise().state->predicate = [p = std::move(predicate)] { return !p(); };
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : _states)
        if (state && state->root) state->root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    auto state = std::make_unique<RoutineState>();
    state->id = ++_nextId;
    state->owner = &owner;
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->current = state->root;
    RoutineState& ref = *state;
    _states.push_back(std::move(state));
    // The id is copied out first because Resume may finish the routine and let Compact delete its
    // state.
    const RoutineHandle id = ref.id;
    Resume(ref);
    return id;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.running = true;
    state.wait = WaitKind::Running;
    // Raising the count holds back Compact while the routine runs, since it may stop or start
    // others. After the final Compact call, `state` may be gone and must not be touched.
    ++_ticking;
    state.current.resume();
    --_ticking;
    state.running = false;
    if (state.stopped || state.root.done()) Finish(state);
    Compact();
}

// Frees the coroutine but leaves the entry in place with a null root, so loops over _states keep
// valid indices until Compact erases it.
void RoutineScheduler::Finish(RoutineState& state) {
    if (state.root) state.root.destroy();
    state.root = {};
    state.current = {};
    state.stopped = true;
    state.predicate = nullptr;
    _dirty = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle == 0) return;
    for (auto& state : _states) {
        if (state && state->id == handle && state->root) {
            // A running routine cannot free its own frame; it is freed when it next suspends.
            if (state->running)
                state->stopped = true;
            else
                Finish(*state);
            break;
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& state : _states) {
        if (!state || state->owner != &owner || !state->root) continue;
        if (state->running)
            state->stopped = true;
        else
            Finish(*state);
    }
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& state : _states)
        if (state && state->id == handle) return state->root && !state->stopped;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t count = 0;
    for (const auto& state : _states) count += state && state->root && !state->stopped;
    return count;
}

bool RoutineScheduler::Ready(const RoutineState& state) const {
    if (!state.root || state.stopped || state.running) return false;
    // A routine suspended in frame 100 is ready in frame 101 at the earliest, even if its
    // predicate already holds. End-of-frame waits pass this test but are refused below, as
    // TickEndOfFrame handles them.
    if (_time->FrameCount() <= state.suspendFrame && state.wait != WaitKind::EndOfFrame) return false;
    switch (state.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::GameSeconds: return _time->GameTimePrecise() >= state.until;
        case WaitKind::UnscaledSeconds: return _time->UnscaledTimePrecise() >= state.until;
        case WaitKind::Until: return state.predicate && state.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::Running: return false;
    }
    return false;
}

void RoutineScheduler::TickFrame() {
    ++_ticking;
    // The count is fixed up front, so routines started during the tick are not visited in it.
    // Indexing is needed because Start may reallocate the vector.
    const size_t count = _states.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* state = _states[i].get();
        if (state && Ready(*state)) Resume(*state);
    }
    --_ticking;
    Compact();
}

void RoutineScheduler::TickEndOfFrame() {
    ++_ticking;
    const size_t count = _states.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* state = _states[i].get();
        // There is no frame check here, so a routine can resume in the same frame it began
        // waiting. If it waits for the end of frame again, it is not revisited until the next
        // call.
        if (state && state->root && !state->stopped && !state->running && state->wait == WaitKind::EndOfFrame)
            Resume(*state);
    }
    --_ticking;
    Compact();
}

void RoutineScheduler::Compact() {
    if (_ticking > 0 || !_dirty) return;
    std::erase_if(_states, [](const auto& state) { return !state || !state->root; });
    _dirty = false;
}

}  // namespace Platform
