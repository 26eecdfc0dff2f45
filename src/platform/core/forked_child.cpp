#include "platform/core/forked_child.h"

#include <QtCore/private/qhooks_p.h>
#include <QtCore/private/qthread_p.h>
#include <pthread.h>
#include <unistd.h>

// Qt's private part of a connection is written with the words that the build keeps out of Qt's names.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <QtDBus/private/qdbusconnection_p.h>
#undef signals
#undef slots

#include <QThread>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/withdrawal.h"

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

/// The objects that Qt makes on one thread while it is watched, as long as they live. Qt tells the tools that follow
/// its objects of each that it makes and destroys, on every thread, in its hooks for them.
class MadeObjects {
public:
    MadeObjects() {
        const std::scoped_lock lock(mutex);
        watcher = gettid();
        made.clear();
        previous = {qtHookData[QHooks::AddQObject], qtHookData[QHooks::RemoveQObject]};
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&add);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&remove);
    }
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;
    ~MadeObjects() {
        qtHookData[QHooks::AddQObject] = previous[0];
        qtHookData[QHooks::RemoveQObject] = previous[1];
        const std::scoped_lock lock(mutex);
        watcher = 0;
    }

    /// The first that is of the class and lives. Qt's private classes have no type information for the sanitizers to
    /// check.
    __attribute__((no_sanitize("vptr"))) QObject* find(const char* className) const {
        const std::scoped_lock lock(mutex);
        for (QObject* object : made) {
            if (object->inherits(className)) {
                return object;
            }
        }
        return nullptr;
    }

private:
    static void add(QObject* object) {
        {
            const std::scoped_lock lock(mutex);
            if (gettid() == watcher) {
                made.push_back(object);
            }
        }
        if (previous[0]) {
            reinterpret_cast<QHooks::AddQObjectCallback>(previous[0])(object);
        }
    }
    static void remove(QObject* object) {
        {
            const std::scoped_lock lock(mutex);
            std::erase(made, object);
        }
        if (previous[1]) {
            reinterpret_cast<QHooks::RemoveQObjectCallback>(previous[1])(object);
        }
    }

    static inline std::mutex mutex;
    static inline pid_t watcher = 0;
    static inline std::vector<QObject*> made;
    /// A tool's of the game's, which hears of every object still.
    static inline std::array<quintptr, 2> previous{};
};

/// Whether Qt's thread for buses runs, made now if there is none yet. Qt starts it as it makes the object that keeps
/// the connections, which is that thread, and never looks whether the system has made it: every connection would wait
/// for it for ever.
__attribute__((no_sanitize("vptr"))) bool startsBusThread() {
    const MadeObjects watched;
    const QuietThreadStarts quiet;
    // Makes that object, and connects to nothing.
    QDBusConnection::disconnectFromPeer(QStringLiteral("nv-none"));
    const auto* thread = qobject_cast<const QThread*>(watched.find(kBusThreadClass));
    return !thread || thread->isRunning() || thread->isFinished();
}

}  // namespace

// Qt's private part of a connection has no type information for the sanitizers to check either.
__attribute__((no_sanitize("vptr"))) QDBusConnection connectToBusForUs(
    const std::function<QDBusConnection()>& connect) {
    static const bool isGamesOwn = isBusThreadThere();
    static const bool isThreadThere = isGamesOwn || startsBusThread();
    if (!isThreadThere) {
        withdraw("Qt's thread for our buses");
        return QDBusConnection(QString());
    }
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
