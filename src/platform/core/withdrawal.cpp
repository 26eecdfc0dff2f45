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
#include <filesystem>
#include <fstream>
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

/// The game's group of the pids controller, in the first hierarchy that has it, as /proc/self/cgroup names it: a line
/// "ID:pids:PATH" of the older kind, or "0::PATH" of the newer one.
std::optional<std::filesystem::path> pidsGroup() {
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::filesystem::path root = controllers == "pids" ? "/sys/fs/cgroup/pids"
                                           : controllers.empty() ? "/sys/fs/cgroup"
                                                                 : "";
        const std::filesystem::path group = root / std::filesystem::path(line.substr(second + 1)).relative_path();
        std::error_code error;
        if (!root.empty() && std::filesystem::exists(group / "pids.events", error)) {
            return group;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> refusedTasks() {
    static const std::optional<std::filesystem::path> group = pidsGroup();
    if (!group) {
        return std::nullopt;
    }
    // The group whose limit refuses a task counts it, which may be one that holds the game's.
    std::uint64_t refused = 0;
    for (std::filesystem::path at = *group; at.has_relative_path(); at = at.parent_path()) {
        std::ifstream events(at / "pids.events");
        std::string name;
        std::uint64_t count = 0;
        while (events >> name >> count) {
            refused += name == "max" ? count : 0;
        }
    }
    return refused;
}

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
