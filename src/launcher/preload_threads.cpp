// libnvpreload.so's part in the threads that the platform layer starts, or that Qt starts for it. Each is made with the
// signals that come from outside blocked, so that the kernel hands them to the game's own threads, and no thread of the
// game's, the main one least of all, changes its mask for us meanwhile. A thread that our code marks as one that
// starts threads of ours has its new threads made so; any other call passes straight through, in every program that
// inherits the preload.

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <cstdint>

#include "launcher/preload.h"
#include "libraries.h"

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/// The C library's own, looked up on the first call: a thread is never made in a signal handler, and a program that
/// makes none pays nothing for it.
Create realCreate = nullptr;

Create create() {
    return nv::preload::real(realCreate, "pthread_create");
}

/// What the calling thread's code marks, while it starts threads of ours; null elsewhere. Each mark lies on the stack
/// of the code that made it, and names the one before.
[[gnu::tls_model("initial-exec")]] thread_local const nv::OurThreadStarts* starts = nullptr;

/// Whether the thread that the caller makes now is one of ours: not one that code of the game's, which Qt runs in an
/// event that it hands on meanwhile, starts itself.
bool isOurs() {
    const nv::OurThreadStarts* marked = starts;
    return marked && (!marked->eventsUnderWay || *marked->eventsUnderWay == marked->ourEvents ||
                      nv::holds(nv::preload::heldWork()));
}

/// Everything but the faults that the thread's own instruction raises, added to what the mask blocks.
void blockGameSignals(sigset_t& mask) {
    const sigset_t blocked = nv::gameSignals();
    sigorset(&mask, &mask, &blocked);
}

/// A copy of the caller's attributes, which may be shared with other threads and so are never written. The C library
/// gives the place of a stack that was never set as its size below null, and all processors for an affinity that was
/// never set, which the new thread then inherits.
bool copyAttributes(const pthread_attr_t& from, pthread_attr_t& to) {
    if (pthread_attr_init(&to) != 0) {
        return false;
    }
    int number = 0;
    std::size_t size = 0;
    sched_param parameters{};
    bool copied = pthread_attr_getdetachstate(&from, &number) == 0 && pthread_attr_setdetachstate(&to, number) == 0 &&
                  pthread_attr_getguardsize(&from, &size) == 0 && pthread_attr_setguardsize(&to, size) == 0 &&
                  pthread_attr_getinheritsched(&from, &number) == 0 && pthread_attr_setinheritsched(&to, number) == 0 &&
                  pthread_attr_getschedpolicy(&from, &number) == 0 && pthread_attr_setschedpolicy(&to, number) == 0 &&
                  pthread_attr_getschedparam(&from, &parameters) == 0 &&
                  pthread_attr_setschedparam(&to, &parameters) == 0 && pthread_attr_getscope(&from, &number) == 0 &&
                  pthread_attr_setscope(&to, number) == 0 && pthread_attr_getstacksize(&from, &size) == 0 &&
                  pthread_attr_setstacksize(&to, size) == 0;
    void* stack = nullptr;
    if (copied && pthread_attr_getstack(&from, &stack, &size) == 0 &&
        reinterpret_cast<std::uintptr_t>(stack) + size != 0) {
        copied = pthread_attr_setstack(&to, stack, size) == 0;
    }
    cpu_set_t processors;
    if (copied && pthread_attr_getaffinity_np(&from, sizeof processors, &processors) == 0 &&
        CPU_COUNT(&processors) != CPU_SETSIZE) {
        copied = pthread_attr_setaffinity_np(&to, sizeof processors, &processors) == 0;
    }
    if (!copied) {
        pthread_attr_destroy(&to);
    }
    return copied;
}

/// With the caller's attributes, or the process's defaults, and the game's signals blocked too; where the C library
/// has no memory for that, as the caller would have it.
int createBlocking(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    pthread_attr_t ours;
    if (!(attributes ? copyAttributes(*attributes, ours) : pthread_getattr_default_np(&ours) == 0)) {
        return create()(thread, attributes, start, argument);
    }
    // Without a mask of their own, the thread is born with the caller's, as always.
    sigset_t mask;
    if (!attributes || pthread_attr_getsigmask_np(attributes, &mask) == PTHREAD_ATTR_NO_SIGMASK_NP) {
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    }
    blockGameSignals(mask);
    const int result = pthread_attr_setsigmask_np(&ours, &mask) == 0 ? create()(thread, &ours, start, argument)
                                                                     : create()(thread, attributes, start, argument);
    pthread_attr_destroy(&ours);
    return result;
}

}  // namespace

namespace nv::preload {

void forgetMarksBelow(const void* stack) {
    const OurThreadStarts* marked = starts;
    while (marked && static_cast<const void*>(marked) < stack) {
        marked = marked->outer;
    }
    starts = marked;
}

}  // namespace nv::preload

extern "C" {

[[gnu::visibility("default")]] void nv_start_our_threads(nv::OurThreadStarts* marked) {
    marked->outer = starts;
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    starts = marked;
}

[[gnu::visibility("default")]] void nv_end_our_threads(const nv::OurThreadStarts* marked) {
    // A jump may have ended it already; one that the loader could not follow leaves those inside it behind.
    for (const nv::OurThreadStarts* inner = starts; inner; inner = inner->outer) {
        if (inner == marked) {
            starts = marked->outer;
            return;
        }
    }
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's header names them its own way.
[[gnu::visibility("default")]] int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                                  void* (*start)(void*), void* argument) noexcept {
    if (!isOurs()) {
        return create()(thread, attributes, start, argument);
    }
    return createBlocking(thread, attributes, start, argument);
}

}  // extern "C"
