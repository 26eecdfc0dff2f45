// A program without Qt that marks its starts of threads as the platform layer marks those of ours, through what the
// loader exports, and starts a thread in each way of its table: without attributes, with attributes of its own, with a
// mask of its own in them, in an event that is not ours, and unmarked. The calling thread blocks SIGHUP. Each thread
// says what it was born with; the program prints what differs from what it should be, and ends with status 0 when
// nothing does, or 1.

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "libraries.h"

namespace {

constexpr std::size_t kStack = 512 * 1024;

/// What a thread was born with.
struct Birth {
    sigset_t mask;
    std::size_t stack;
    int detached;
    /// The attributes that it was made with, which other threads may share, as the thread saw them while they were
    /// still in use.
    const pthread_attr_t* shared;
    bool sawOurMask;
    /// Told once the rest is there.
    int isBorn;
};

void* beBorn(void* argument) {
    auto* birth = static_cast<Birth*>(argument);
    pthread_sigmask(SIG_BLOCK, nullptr, &birth->mask);
    sigset_t shared;
    birth->sawOurMask =
        birth->shared && pthread_attr_getsigmask_np(birth->shared, &shared) == 0 && sigismember(&shared, SIGTERM) == 1;
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &birth->stack);
    pthread_attr_getdetachstate(&attributes, &birth->detached);
    pthread_attr_destroy(&attributes);
    __atomic_store_n(&birth->isBorn, 1, __ATOMIC_RELEASE);
    return nullptr;
}

struct Way {
    const char* name;
    bool isMarked;
    /// Whether the mark counts events other than those under way, as for code of the game's that Qt runs in an event.
    bool isInAnotherEvent;
    bool hasAttributes;
    /// SIGUSR2, in the attributes.
    bool hasMaskOfItsOwn;
    bool isOurs;
};

bool differs(const char* way, const char* what) {
    std::printf("%s: %s\n", way, what);
    return true;
}

/// Whether the thread, and the attributes that it was made with, are other than they should be.
bool isWrong(const Way& way) {
    int eventsUnderWay = 1;
    nv::OurThreadStarts starts{
        .outer = nullptr, .eventsUnderWay = &eventsUnderWay, .ourEvents = way.isInAnotherEvent ? 0 : 1};
    using Mark = void (*)(nv::OurThreadStarts*);
    using Unmark = void (*)(const nv::OurThreadStarts*);
    const auto mark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, nv::kOurThreadStartsSymbol));
    const auto unmark = reinterpret_cast<Unmark>(dlsym(RTLD_DEFAULT, nv::kOurThreadStartsEndSymbol));
    if (!mark || !unmark) {
        return differs(way.name, "no loader");
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStack);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, SIGUSR2);
    if (way.hasMaskOfItsOwn) {
        pthread_attr_setsigmask_np(&attributes, &own);
    }
    if (way.isMarked) {
        mark(&starts);
    }
    Birth birth{};
    birth.shared = way.hasAttributes ? &attributes : nullptr;
    pthread_t thread{};
    const int made = pthread_create(&thread, way.hasAttributes ? &attributes : nullptr, &beBorn, &birth);
    if (way.isMarked) {
        unmark(&starts);
    }
    if (made != 0) {
        return differs(way.name, "not made");
    }
    if (!way.hasAttributes) {
        pthread_join(thread, nullptr);
    }
    while (__atomic_load_n(&birth.isBorn, __ATOMIC_ACQUIRE) == 0) {
        sched_yield();
    }
    bool wrong = false;
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    if (sigismember(&now, SIGTERM) == 1 || sigismember(&now, SIGHUP) != 1) {
        wrong = differs(way.name, "the caller's own mask has changed");
    }
    // A mask in the attributes takes the place of the caller's.
    const bool isCallersKept = way.isOurs || !way.hasMaskOfItsOwn;
    for (const int signal : {SIGTERM, SIGUSR1, SIGALRM, SIGHUP}) {
        if (sigismember(&birth.mask, signal) != (way.isOurs || (signal == SIGHUP && isCallersKept) ? 1 : 0)) {
            wrong = differs(way.name, way.isOurs ? "born with a signal from outside open" : "born blocking another's");
        }
    }
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        if (sigismember(&birth.mask, fault) == 1) {
            wrong = differs(way.name, "born blocking a fault");
        }
    }
    if (sigismember(&birth.mask, SIGUSR2) != (way.isOurs || way.hasMaskOfItsOwn ? 1 : 0)) {
        wrong = differs(way.name, "born without the mask of its attributes");
    }
    if (birth.sawOurMask && !way.hasMaskOfItsOwn) {
        wrong = differs(way.name, "its attributes, which other threads may share, had our mask while it was made");
    }
    if (way.hasAttributes && (birth.stack != kStack || birth.detached != PTHREAD_CREATE_DETACHED)) {
        wrong = differs(way.name, "born without the stack or the detach state of its attributes");
    }
    sigset_t kept;
    const int hasMask = pthread_attr_getsigmask_np(&attributes, &kept);
    if (way.hasMaskOfItsOwn ? hasMask != 0 || sigismember(&kept, SIGUSR1) == 1 || sigismember(&kept, SIGUSR2) != 1
                            : hasMask != PTHREAD_ATTR_NO_SIGMASK_NP) {
        wrong = differs(way.name, "its attributes have changed");
    }
    pthread_attr_destroy(&attributes);
    return wrong;
}

}  // namespace

int main() {
    // The caller's own mask, which no way changes.
    sigset_t callers;
    sigemptyset(&callers);
    sigaddset(&callers, SIGHUP);
    pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    const Way ways[] = {
        {"ours without attributes", true, false, false, false, true},
        {"ours with attributes", true, false, true, false, true},
        {"ours with a mask in its attributes", true, false, true, true, true},
        {"started in another event", true, true, true, false, false},
        {"unmarked", false, false, false, false, false},
        {"unmarked with a mask in its attributes", false, false, true, true, false},
    };
    bool wrong = false;
    for (const Way& way : ways) {
        wrong = isWrong(way) || wrong;
    }
    return wrong ? EXIT_FAILURE : EXIT_SUCCESS;
}
