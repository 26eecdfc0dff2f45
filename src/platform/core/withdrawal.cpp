#include "platform/core/withdrawal.h"

#include <QtCore/private/qthreadpool_p.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/own_process.h"

namespace nv::platform {
namespace {

std::atomic<bool> withdrawn = false;
std::atomic<void (*)()> reaction = nullptr;

/// Those of the QuietThreadStarts under way, on the thread that has it.
std::atomic<QtMessageHandler> gamesHandler = nullptr;
std::atomic<pid_t> quietThread = 0;

void passOnAllBut(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && gettid() == quietThread.load(std::memory_order_relaxed) &&
        message.startsWith(QLatin1String(kUnmadeThreadWarning.data(), kUnmadeThreadWarning.size()))) {
        return;
    }
    if (const QtMessageHandler handler = gamesHandler.load()) {
        handler(type, context, message);
    }
}

void react() {
    void (*reactNow)() = reaction.load();
    QCoreApplication* application = QCoreApplication::instance();
    if (reactNow && application) {
        QMetaObject::invokeMethod(application, reactNow, Qt::QueuedConnection);
    }
}

/// A QThread that has been started and neither runs nor has finished was never made. Qt's own kinds of it have no type
/// information for the sanitizers to check.
__attribute__((no_sanitize("vptr"))) bool wasNeverMade(const QThread& thread) {
    return !thread.isRunning() && !thread.isFinished();
}

}  // namespace

bool hasWithdrawn() {
    return withdrawn.load(std::memory_order_relaxed);
}

void withdraw(std::string_view what, std::optional<int> error) {
    if (withdrawn.load()) {
        return;
    }
    // Said before the state changes, since nothing of ours is logged once it has.
    static std::atomic<bool> isSaid = false;
    if (!isSaid.exchange(true)) {
        log("stops in this game, which plays on without it: the system would not make {}{}", what,
            error ? std::string(": ") + std::strerror(*error) : std::string());
    }
    if (!withdrawn.exchange(true)) {
        react();
    }
}

void whenWithdrawn(void (*reactThen)()) {
    reaction.store(reactThen);
    if (hasWithdrawn()) {
        react();
    }
}

// Nested ones, which a thread of Qt's start may lead to, leave the outer one's in place.
QuietThreadStarts::QuietThreadStarts() : previous_(qInstallMessageHandler(passOnAllBut)) {
    if (previous_ != passOnAllBut) {
        gamesHandler.store(previous_);
        quietThread.store(gettid(), std::memory_order_relaxed);
    }
}

QuietThreadStarts::~QuietThreadStarts() {
    if (previous_ != passOnAllBut) {
        quietThread.store(0, std::memory_order_relaxed);
        qInstallMessageHandler(previous_);
    }
}

// Qt's private part of the pool has no type information for the sanitizers to check.
__attribute__((no_sanitize("vptr"))) void withdrawUnlessPoolRuns(QThreadPool& pool) {
    auto& state = *static_cast<QThreadPoolPrivate*>(QObjectPrivate::get(&pool));
    bool isMissing = false;
    {
        const QMutexLocker lock(&state.mutex);
        // Every thread there has been started once. Qt's pool threads are QThreads, declared only inside Qt.
        for (const QThreadPoolThread* thread : state.allThreads) {
            isMissing = isMissing || wasNeverMade(*reinterpret_cast<const QThread*>(thread));
        }
    }
    if (isMissing) {
        withdraw("a thread for a pool of ours");
    }
}

}  // namespace nv::platform
