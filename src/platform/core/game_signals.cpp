#include "platform/core/game_signals.h"

#include <QtCore/private/qthread_p.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

namespace nv::platform {

namespace {

using Mark = void (*)(OurThreadStarts*);
using Unmark = void (*)(const OurThreadStarts*);

/// The loader's, in a game that it has been preloaded into.
const auto loadersMark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, kOurThreadStartsSymbol));
const auto loadersUnmark = reinterpret_cast<Unmark>(dlsym(RTLD_DEFAULT, kOurThreadStartsEndSymbol));

/// Code of the game's runs in our calls only where Qt hands the game's event filters an event: on the main thread,
/// where the game has made its application. Qt counts there the events that it is handing on, in the thread's private
/// part, whose type it does not export, so a sanitized build cannot check the cast.
__attribute__((no_sanitize("vptr"))) const int* eventsUnderWay() {
    if (gettid() != getpid() || !QCoreApplication::instance()) {
        return nullptr;
    }
    return &static_cast<QThreadPrivate*>(QObjectPrivate::get(QThread::currentThread()))->data->scopeLevel;
}

}  // namespace

OurThreadsBlockGameSignals::OurThreadsBlockGameSignals() {
    if (loadersMark && loadersUnmark) {
        starts_.eventsUnderWay = eventsUnderWay();
        if (starts_.eventsUnderWay) {
            starts_.ourEvents = *starts_.eventsUnderWay;
        }
        loadersMark(&starts_);
        return;
    }
    const sigset_t all = gameSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    sigemptyset(&blocked_);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&all, signal) == 1 && sigismember(&previous, signal) == 0) {
            sigaddset(&blocked_, signal);
        }
    }
}

OurThreadsBlockGameSignals::~OurThreadsBlockGameSignals() {
    if (loadersMark && loadersUnmark) {
        loadersUnmark(&starts_);
        return;
    }
    pthread_sigmask(SIG_UNBLOCK, &blocked_, nullptr);
}

}  // namespace nv::platform
