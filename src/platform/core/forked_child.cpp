#include "platform/core/forked_child.h"

#include <QtCore/private/qthread_p.h>
#include <pthread.h>

// Qt's private part of a connection is written with the words that the build keeps out of Qt's names.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <QtDBus/private/qdbusconnection_p.h>
#undef signals
#undef slots

#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>

namespace nv::platform {
namespace {

/// Qt's class for its thread for buses, whose name the system shows as the first 15 bytes of it.
constexpr char kBusThreadClass[] = "QDBusConnectionManager";
constexpr std::string_view kBusThreadName = std::string_view(kBusThreadClass).substr(0, 15);

/// Null until our work has started it.
std::atomic<QThread*> busThread = nullptr;

/// As the system shows the threads of the process.
bool isBusThreadThere() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == kBusThreadName) {
            return true;
        }
    }
    return false;
}

/// In the child, before any of its own code runs, with only the thread that forked. It writes what the thread's end
/// would have written, and nothing of the parent's: the parent's copy of the thread goes on. Qt's private parts have no
/// type information for the sanitizers to check.
__attribute__((no_sanitize("vptr"))) void endInChild() {
    QThread* thread = busThread.load();
    if (!thread) {
        return;
    }
    auto& state = *static_cast<QThreadPrivate*>(QObjectPrivate::get(thread));
    // A thread of the parent's may have held the lock as the game forked, and nothing in the child lets go of it.
    new (&state.mutex) QMutex;
    state.running = false;
    state.isInFinish = false;
    state.finished = true;
    // Asked to quit, the thread's event loop would wake its thread in the parent, through the descriptor that they
    // share.
    state.data->eventLoops.clear();
}

}  // namespace

// Qt's private part of a connection has no type information for the sanitizers to check either.
__attribute__((no_sanitize("vptr"))) QDBusConnection connectToBusForUs(
    const std::function<QDBusConnection()>& connect) {
    static const bool isGamesOwn = isBusThreadThere();
    const QDBusConnection connection = connect();
    const QDBusConnectionPrivate* connected = QDBusConnectionPrivate::d(connection);
    QThread* thread = connected ? connected->thread() : nullptr;
    // Qt keeps each connection on its thread for buses, which lives as long as the process.
    if (isGamesOwn || !thread || !thread->inherits(kBusThreadClass)) {
        return connection;
    }
    QThread* none = nullptr;
    if (busThread.compare_exchange_strong(none, thread)) {
        pthread_atfork(nullptr, nullptr, endInChild);
    }
    return connection;
}

}  // namespace nv::platform
