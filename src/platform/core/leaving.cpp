#include "platform/core/leaving.h"

#include <dlfcn.h>
#include <pthread.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "libraries.h"

namespace nv::platform {
namespace {

/// An exit() waits no longer than this for our uses of Qt on other threads: the game's main thread may be held in one
/// by the very thread that leaves, through a lock of the game's own.
constexpr auto kMostWaitForUses = std::chrono::seconds(2);

std::atomic<bool> hasBegun = false;
/// Uses of Qt under way in the process, and on this thread.
std::atomic<int> usesUnderWay = 0;
/// The library is loaded on the game's main thread, whose uses are counted without the cost of a thread-local variable
/// of a library that is loaded late: they come by the thousand in a second.
const pthread_t mainThread = pthread_self();
int usesOnMainThread = 0;
thread_local int usesOnThisThread = 0;

bool isOnMainThread() {
    return pthread_equal(pthread_self(), mainThread) != 0;
}

/// Never destroyed: a game that leaves from one thread may still be starting us, or using us, on another.
struct Leaving {
    std::mutex mutex;
    std::vector<void (*)()> stops;
    /// Told when the last use under way ends, once exit() has begun.
    std::condition_variable usesHaveEnded;
};

Leaving& leaving() {
    static auto& leaving = *new Leaving;
    return leaving;
}

void runStops() {
    std::vector<void (*)()> stops;
    {
        const std::scoped_lock lock(leaving().mutex);
        stops = leaving().stops;
    }
    for (void (*stop)() : stops) {
        stop();
    }
}

void beginExit() {
    if (hasBegun.exchange(true)) {
        return;
    }
    // The uses under way on this thread are those that have called exit(): they never end.
    const int own = isOnMainThread() ? usesOnMainThread : usesOnThisThread;
    {
        std::unique_lock lock(leaving().mutex);
        leaving().usesHaveEnded.wait_for(lock, kMostWaitForUses, [own] { return usesUnderWay.load() <= own; });
    }
    runStops();
}

/// The loader of a launched game takes exit() and the return from main(), and runs this before any exit handler, from
/// the moment that the platform layer is loaded.
const bool isBeforeAnyHandler = [] {
    using Register = void (*)(void (*)());
    const auto registerBeforeLeaving = reinterpret_cast<Register>(dlsym(RTLD_DEFAULT, kBeforeLeavingSymbol));
    if (registerBeforeLeaving) {
        registerBeforeLeaving(beginExit);
    }
    return registerBeforeLeaving != nullptr;
}();

/// exit() runs what is registered with it the newest first, and that is how it destroys what Qt keeps. Without the
/// loader, as in a program that links the platform layer itself, our stop is registered after each thing that Qt is
/// known to make for us.
void beginExitBeforeWhatIsMade() {
    static std::once_flag postRoutineIsAdded;
    std::call_once(postRoutineIsAdded, [] { qAddPostRoutine(runStops); });
    if (!isBeforeAnyHandler) {
        std::atexit(beginExit);
    }
}

}  // namespace

void stopWhenLeaving(void (*stop)()) {
    {
        const std::scoped_lock lock(leaving().mutex);
        if (std::ranges::find(leaving().stops, stop) != leaving().stops.end()) {
            return;
        }
        leaving().stops.push_back(stop);
    }
    beginExitBeforeWhatIsMade();
}

void prepareForLeaving(const std::function<void()>& make) {
    if (make) {
        make();
    }
    beginExitBeforeWhatIsMade();
}

bool hasExitBegun() {
    return hasBegun.load();
}

// Counted before the question, so that a thread that begins to leave after it waits for the use.
UseOfQt::UseOfQt() : isOnMainThread_(isOnMainThread()) {
    ++usesUnderWay;
    ++(isOnMainThread_ ? usesOnMainThread : usesOnThisThread);
    mayUse_ = !hasBegun.load();
}

UseOfQt::~UseOfQt() {
    --(isOnMainThread_ ? usesOnMainThread : usesOnThisThread);
    if (--usesUnderWay == 0 && hasBegun) {
        // Under the lock, so that a thread that leaves cannot miss it between its look and its wait.
        const std::scoped_lock lock(leaving().mutex);
        leaving().usesHaveEnded.notify_all();
    }
}

}  // namespace nv::platform
