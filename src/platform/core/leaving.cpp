#include "platform/core/leaving.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace nv::platform {
namespace {

std::atomic<bool> hasBegun = false;
/// Uses of Qt under way in the process, and on this thread.
std::atomic<int> usesUnderWay = 0;
thread_local int usesOnThisThread = 0;

/// Also when the use throws.
class UseUnderWay {
public:
    UseUnderWay() {
        ++usesUnderWay;
        ++usesOnThisThread;
    }
    UseUnderWay(const UseUnderWay&) = delete;
    UseUnderWay& operator=(const UseUnderWay&) = delete;
    ~UseUnderWay() {
        --usesOnThisThread;
        --usesUnderWay;
        usesUnderWay.notify_all();
    }
};

struct Stops {
    std::mutex mutex;
    std::vector<void (*)()> functions;
};

/// Never destroyed: a game that leaves from one thread may still be starting us on another.
Stops& stops() {
    static auto& stops = *new Stops;
    return stops;
}

void runStops() {
    std::vector<void (*)()> functions;
    {
        const std::scoped_lock lock(stops().mutex);
        functions = stops().functions;
    }
    for (void (*stop)() : functions) {
        stop();
    }
}

void beginExit() {
    if (hasBegun.exchange(true)) {
        return;
    }
    // A use under way on this thread is the one that has called exit(): it cannot end first.
    if (usesOnThisThread == 0) {
        for (int underWay = usesUnderWay.load(); underWay != 0; underWay = usesUnderWay.load()) {
            usesUnderWay.wait(underWay);
        }
    }
    runStops();
}

/// exit() runs what is registered with it the newest first, and that is how it destroys what Qt keeps.
void beginExitBeforeWhatIsMade() {
    static std::once_flag postRoutineIsAdded;
    std::call_once(postRoutineIsAdded, [] { qAddPostRoutine(runStops); });
    std::atexit(beginExit);
}

}  // namespace

void stopWhenLeaving(void (*stop)()) {
    {
        const std::scoped_lock lock(stops().mutex);
        if (std::ranges::find(stops().functions, stop) != stops().functions.end()) {
            return;
        }
        stops().functions.push_back(stop);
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

bool unlessExiting(const std::function<void()>& use) {
    // Counted before the question, so that a thread that begins to leave after it waits for the use.
    const UseUnderWay counted;
    if (hasBegun.load()) {
        return false;
    }
    use();
    return true;
}

}  // namespace nv::platform
