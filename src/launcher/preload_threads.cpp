// libnvpreload.so's part in the threads that the platform layer starts, or that Qt starts for it. Each is made with the
// signals that come from outside blocked, so that the kernel hands them to the game's own threads, and no thread of the
// game's, the main one least of all, changes its mask for us meanwhile. A thread that our code marks as one that
// starts threads of ours has its new threads made so; any other call passes straight through, in every program that
// inherits the preload.

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include "libraries.h"

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/// The C library's own, looked up on the first call: a thread is never made in a signal handler, and a program that
/// makes none pays nothing for it.
Create realCreate = nullptr;

Create create() {
    Create function = __atomic_load_n(&realCreate, __ATOMIC_ACQUIRE);
    if (!function) {
        function = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
        __atomic_store_n(&realCreate, function, __ATOMIC_RELEASE);
    }
    return function;
}

/// What the calling thread's code marks, while it starts threads of ours; null elsewhere.
[[gnu::tls_model("initial-exec")]] thread_local const nv::OurThreadStarts* starts = nullptr;

/// Whether the thread that the caller makes now is one of ours: not one that code of the game's, which Qt runs in an
/// event that it hands on meanwhile, starts itself.
bool isOurs() {
    const nv::OurThreadStarts* marked = starts;
    return marked && (!marked->eventsUnderWay || *marked->eventsUnderWay == marked->ourEvents);
}

/// Everything but the faults that the thread's own instruction raises, added to what the mask blocks.
void blockGameSignals(sigset_t& mask) {
    const sigset_t blocked = nv::gameSignals();
    sigorset(&mask, &mask, &blocked);
}

/// With the caller's own attributes, whose stack, detach state and the rest stay as they are: the mask is set on them
/// for the call alone, and what they had before is put back.
int createBlocking(pthread_t* thread, pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    sigset_t before;
    const int had = pthread_attr_getsigmask_np(attributes, &before);
    // Without a mask of their own, the thread is born with the caller's, as always.
    sigset_t mask = before;
    if (had == PTHREAD_ATTR_NO_SIGMASK_NP) {
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    }
    blockGameSignals(mask);
    // Where the C library has no memory for the mask, the thread is made as the caller would have it.
    if (pthread_attr_setsigmask_np(attributes, &mask) != 0) {
        return create()(thread, attributes, start, argument);
    }
    const int result = create()(thread, attributes, start, argument);
    pthread_attr_setsigmask_np(attributes, had == PTHREAD_ATTR_NO_SIGMASK_NP ? nullptr : &before);
    return result;
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] const nv::OurThreadStarts* nv_start_our_threads(const nv::OurThreadStarts* marked) {
    const nv::OurThreadStarts* outer = starts;
    starts = marked;
    return outer;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's header names them its own way.
[[gnu::visibility("default")]] int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                                  void* (*start)(void*), void* argument) noexcept {
    if (!isOurs()) {
        return create()(thread, attributes, start, argument);
    }
    if (attributes) {
        // The caller's own, which are only changed for the call.
        return createBlocking(thread, const_cast<pthread_attr_t*>(attributes), start, argument);
    }
    // As the C library would make it without attributes, from the process's defaults.
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) != 0) {
        return create()(thread, attributes, start, argument);
    }
    const int result = createBlocking(thread, &defaults, start, argument);
    pthread_attr_destroy(&defaults);
    return result;
}

}  // extern "C"
