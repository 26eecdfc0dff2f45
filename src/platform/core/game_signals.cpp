#include "platform/core/game_signals.h"

#include <pthread.h>

#include <atomic>

namespace nv::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> startUpEnds = Clock::time_point::max().time_since_epoch().count();

}  // namespace

std::atomic<bool> detail::hasStartedUp = false;

bool detail::isStillStartingUp() {
    if (Clock::now().time_since_epoch().count() < startUpEnds.load(std::memory_order_relaxed)) {
        return true;
    }
    hasStartedUp.store(true, std::memory_order_relaxed);
    return false;
}

void endStartUpIn(std::chrono::milliseconds time) {
    auto never = Clock::time_point::max().time_since_epoch().count();
    startUpEnds.compare_exchange_strong(never, (Clock::now() + time).time_since_epoch().count(),
                                        std::memory_order_relaxed);
}

GameSignalsBlocked::GameSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        sigdelset(&blocked, fault);
    }
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

GameSignalsBlocked::~GameSignalsBlocked() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace nv::platform
