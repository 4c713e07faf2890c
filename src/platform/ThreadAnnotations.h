#pragma once
// Hand-off points for ThreadSanitizer. oneTBB's queues are not instrumented, so
// the sanitizer cannot see that a worker starts a job only after the caller made
// it, or that the caller resumes only after every job finished. We tell it at
// exactly those points; races between the jobs themselves are still reported.
// Compiles to nothing outside sanitizer builds.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define TESSEL_TSAN_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define TESSEL_TSAN_ENABLED 1
#endif
#endif

namespace Platform::Threads {

// Everything this thread did so far happens before a later HandOffAcquire(token).
inline void HandOffRelease([[maybe_unused]] const void* token) {
#ifdef TESSEL_TSAN_ENABLED
    __tsan_release(const_cast<void*>(token));
#endif
}

// What was released to `token` happens before what this thread does next.
inline void HandOffAcquire([[maybe_unused]] const void* token) {
#ifdef TESSEL_TSAN_ENABLED
    __tsan_acquire(const_cast<void*>(token));
#endif
}

// Names the copies oneTBB makes of a job's functor on its way to a worker: the
// copier releases it, the worker acquires it before it reads the copy. A fixed
// address, because the functor itself is the memory being handed over.
inline const void* FunctorCopyToken() {
    static const char token = 0;
    return &token;
}

}  // namespace Platform::Threads
