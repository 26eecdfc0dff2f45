#include "platform/core/game_signals.h"

#include <pthread.h>

namespace nv::platform {

GameSignalsBlocked::GameSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        sigdelset(&all, fault);
    }
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    sigemptyset(&blocked_);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&all, signal) == 1 && sigismember(&previous, signal) == 0) {
            sigaddset(&blocked_, signal);
        }
    }
}

GameSignalsBlocked::~GameSignalsBlocked() {
    pthread_sigmask(SIG_UNBLOCK, &blocked_, nullptr);
}

}  // namespace nv::platform
