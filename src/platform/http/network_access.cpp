#include "platform/http/network_access.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

// Qt's private header speaks the keywords that this project leaves to Qt's macros.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <QtNetwork/private/qnetworkaccessmanager_p.h>
#undef slots
#undef signals

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/leaving.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

/// A game that leaves by exit() waits no longer than this for a look-up under way, which may be fetching a proxy's
/// script.
constexpr int kMostExitMilliseconds = 3000;

SharedInstance<NetworkAccess>& sharedAccess() {
    static SharedInstance<NetworkAccess> instance;
    return instance;
}

/// A look-up under way would go on with what Qt and the proxy library keep while exit() destroys it.
void stopSharedWorker() {
    if (NetworkAccess* access = sharedAccess().find()) {
        access->stopWorker();
    }
}

/// Qt's name for the thread that it makes for a manager's connections.
constexpr char kConnectionThreadName[] = "QNetworkAccessManager thread";

/// The word at `where`, read without trusting that anything is there: none where nothing is mapped, or where the
/// system will not let the process read itself.
template <typename Word>
std::optional<Word> wordAt(const void* where) {
    std::uintptr_t word = 0;
    iovec into{&word, sizeof word};
    iovec from{const_cast<void*>(where), sizeof word};
    if (process_vm_readv(getpid(), &into, 1, &from, 1, 0) != static_cast<ssize_t>(sizeof word)) {
        return std::nullopt;
    }
    return std::bit_cast<Word>(word);
}

/// The first word of every QThread that is no subclass: its virtual table.
std::optional<const void*> threadTable() {
    static const std::optional<const void*> table = [] {
        const QThread sample;
        return wordAt<const void*>(&sample);
    }();
    return table;
}

/// Where Qt keeps it in the manager's private part, as its header for this version of Qt lays that out. Qt does not
/// export the type, so a sanitized build cannot check the cast.
__attribute__((no_sanitize("vptr"))) QThread** connectionThreadFieldOf(QNetworkAccessManager& manager) {
    return &static_cast<QNetworkAccessManagerPrivate*>(QObjectPrivate::get(&manager))->thread;
}

/// Has the thread wait in a task of ours, once it has handled the events before it, until the process ends, and says
/// when it does. A thread that ended would still run its thread-local destructors, those of the TLS library among them,
/// while exit() destroys what they use.
std::shared_ptr<std::atomic<bool>> holdForGood(QThread& thread) {
    struct Hold {
        std::mutex mutex;
        std::condition_variable never;
    };
    // It never goes: the held threads wait on it.
    static auto& hold = *new Hold;
    auto isHeld = std::make_shared<std::atomic<bool>>(false);
    auto* holder = new QObject;
    holder->moveToThread(&thread);
    QMetaObject::invokeMethod(holder, [isHeld] {
        isHeld->store(true);
        std::unique_lock lock(hold.mutex);
        hold.never.wait(lock, [] { return false; });
    });
    return isHeld;
}

/// The addresses of the name as the system's resolver gives them. It touches nothing of Qt's, so a look-up may go on
/// while the game leaves.
std::vector<sockaddr_storage> resolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Each address once, rather than once for each kind of socket.
    hints.ai_socktype = SOCK_STREAM;
    // Only of the kinds that this machine can connect to.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return {};
    }
    std::vector<sockaddr_storage> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        sockaddr_storage& address = addresses.emplace_back();
        std::memcpy(&address, entry->ai_addr, std::min<std::size_t>(entry->ai_addrlen, sizeof address));
    }
    freeaddrinfo(found);
    return addresses;
}

}  // namespace

struct NetworkAccess::Handoff {
    std::mutex mutex;
    /// Null once it is closed.
    NetworkAccess* receiver = nullptr;
};

struct NetworkAccess::Connections {
    std::mutex mutex;
    /// Once it is found where Qt keeps it, and is what it should be.
    QThread* thread = nullptr;
    QThread** field = nullptr;
    /// Its task, once it has said so in a turn of its own: it may be waiting for a call to the main thread meanwhile.
    std::shared_ptr<std::atomic<pid_t>> task = std::make_shared<std::atomic<pid_t>>(0);
    /// Once it has ended, or waits for good in a task of ours.
    bool isOver = false;
    bool isHeld = false;
};

NetworkAccess& NetworkAccess::shared() {
    return sharedAccess().get([] {
        // Earlier than the application's children end: by then Qt has unloaded its TLS plug-in.
        qAddPostRoutine([] { sharedAccess().discard(); });
        stopWhenLeaving(stopSharedWorker);
        return new NetworkAccess;
    });
}

NetworkAccess::NetworkAccess()
    : worker_(*new QThreadPool), handoff_(std::make_shared<Handoff>()), connections_(std::make_unique<Connections>()) {
    handoff_->receiver = this;
    worker_.setMaxThreadCount(1);
    // What tells a QThread, learnt on the main thread before a thread that leaves may need it.
    threadTable();
}

NetworkAccess::~NetworkAccess() {
    // Whichever of the application's ends comes first, the network's or a picture's or the overlay's, Qt's thread must
    // be over before the manager goes: Qt's own end of it returns before the thread's thread-local destructors run, and
    // waits for a thread that is in a call to the main thread for five seconds.
    stopWorker();
    // A query that is still under way after the wait goes on with a pool that is never destroyed, which would wait for
    // it without end.
    if (worker_.activeThreadCount() == 0) {
        delete &worker_;
    }
    // The owned objects go first, so that none of them hears its reply being torn down.
    qDeleteAll(QObjectList(children()));
    // Qt would wait five seconds for a thread that is held for good, as when the application ends in exit().
    const std::scoped_lock lock(connections_->mutex);
    if (connections_->isHeld) {
        *connections_->field = nullptr;
    }
}

void NetworkAccess::stopWorker() {
    // A thread that is still at work once exit() goes on must not post to what it destroys.
    closeHandoff();
    worker_.clear();
    // The query under way on a thread that leaves is the one that has called exit(), and never ends.
    if (!worker_.contains(QThread::currentThread())) {
        worker_.waitForDone(kMostExitMilliseconds);
    }
    // Qt's own thread for the manager's connections would go on opening sockets with what exit() destroys next, and a
    // reply that Qt has yet to start would make it anew. No request of ours is sent from now on.
    releaseReplies();
    endConnectionThread();
}

QThread* NetworkAccess::connectionThread() {
    static std::atomic<bool> isElsewhere = false;
    const std::scoped_lock lock(connections_->mutex);
    if (connections_->thread || isElsewhere) {
        return connections_->thread;
    }
    QThread** field = connectionThreadFieldOf(manager_);
    const std::optional<QThread*> candidate = wordAt<QThread*>(field);
    if (candidate == nullptr) {
        return nullptr;
    }
    // Another layout of the manager's private part would have something else there. Its first word is read as a
    // pointer before anything is read through it.
    QThread* thread = candidate.value_or(nullptr);
    if (!candidate || !threadTable() || wordAt<const void*>(thread) != threadTable() ||
        thread->objectName() != QLatin1String(kConnectionThreadName)) {
        if (!isElsewhere.exchange(true)) {
            log("Qt's thread for our connections is not where this build of Qt was expected to keep it: it ends as Qt "
                "ends it");
        }
        return nullptr;
    }
    connections_->thread = thread;
    connections_->field = field;
    // Asked as soon as it is known, without waiting for the answer.
    auto* asking = new QObject;
    asking->moveToThread(thread);
    QMetaObject::invokeMethod(asking, [asking, task = connections_->task] {
        task->store(static_cast<pid_t>(syscall(SYS_gettid)), std::memory_order_relaxed);
        asking->deleteLater();
    });
    return thread;
}

void NetworkAccess::endConnectionThread() {
    QThread* thread = connectionThread();
    {
        const std::scoped_lock lock(connections_->mutex);
        // The thread that leaves may be Qt's own, where a signal handler of the game's has called exit(): it never
        // comes back, and cannot wait for itself.
        if (!thread || connections_->isOver || !thread->isRunning() || QThread::currentThread() == thread) {
            return;
        }
        connections_->isOver = true;
        connections_->isHeld = hasExitBegun();
    }
    const QDeadlineTimer deadline(kMostExitMilliseconds);
    if (connections_->isHeld) {
        const std::shared_ptr<std::atomic<bool>> isHeld = holdForGood(*thread);
        waitReleasing(deadline, [&] { return isHeld->load() || !thread->isRunning(); });
        return;
    }
    // Ends the thread with the event that it is handling, and waits until the system has ended it too: its
    // thread-local destructors, those of the TLS library among them, run once Qt has said that the thread has
    // finished, and the game's exit() that follows the end of its application object destroys what they use.
    const std::shared_ptr<std::atomic<pid_t>> task = connections_->task;
    waitReleasing(deadline, [&] { return task->load(std::memory_order_relaxed) != 0 || !thread->isRunning(); });
    thread->quit();
    waitReleasing(deadline, [&] {
        const pid_t known = task->load(std::memory_order_relaxed);
        return known == 0 ? thread->isFinished() : syscall(SYS_tgkill, getpid(), known, 0) != 0;
    });
}

void NetworkAccess::releaseReplies() {
    const std::scoped_lock lock(repliesMutex_);
    for (QObject* reply : replies_) {
        QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
    }
}

void NetworkAccess::waitReleasing(const QDeadlineTimer& deadline, const std::function<bool()>& isDone) {
    // A call that is dropped lets its caller go on.
    releaseReplies();
    while (!isDone() && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        releaseReplies();
    }
}

void NetworkAccess::track(QNetworkReply& reply) {
    {
        const std::scoped_lock lock(repliesMutex_);
        replies_.insert(&reply);
    }
    // As the reply goes, on the main thread: a thread that leaves holds the lock while it looks at the replies.
    connect(
        &reply, &QObject::destroyed, this,
        [this](QObject* gone) {
            const std::scoped_lock lock(repliesMutex_);
            replies_.erase(gone);
        },
        Qt::DirectConnection);
    // Qt makes it as it starts the first reply, in a turn that is already queued, and keeps it for the next.
    if (!connectionThread()) {
        QMetaObject::invokeMethod(
            this, [this] { unlessExiting([this] { connectionThread(); }); }, Qt::QueuedConnection);
    }
}

void NetworkAccess::handBack(const std::shared_ptr<Handoff>& handoff, const std::function<void(NetworkAccess&)>& hand) {
    const std::scoped_lock lock(handoff->mutex);
    if (handoff->receiver) {
        hand(*handoff->receiver);
    }
}

void NetworkAccess::closeHandoff() {
    // Waits for a hand-back under way.
    const std::scoped_lock lock(handoff_->mutex);
    handoff_->receiver = nullptr;
}

void NetworkAccess::lookUp(const QString& host, std::function<void(const QList<QHostAddress>&)> found) {
    const std::uint64_t lookUp = ++lastLookUp_;
    lookUps_.emplace(lookUp, std::move(found));
    // Qt's own look-up runs on a thread of Qt's that exit() cannot stop. This one is left to run on by itself, since a
    // resolver may take seconds, and a game that leaves meanwhile should not wait for it. What it finds is admitted in
    // a turn, which the game's exit() waits for.
    std::thread([handoff = handoff_, lookUp, name = QUrl::toAce(host).toStdString()] {
        const std::vector<sockaddr_storage> addresses = resolve(name);
        handBack(handoff, [&](NetworkAccess& access) {
            QMetaObject::invokeMethod(
                &access, [&access, lookUp, addresses] { runTurn([&] { access.admitAddresses(lookUp, addresses); }); });
        });
    }).detach();
}

void NetworkAccess::admitAddresses(std::uint64_t lookUp, const std::vector<sockaddr_storage>& addresses) {
    auto waiting = lookUps_.extract(lookUp);
    QList<QHostAddress> found;
    for (const sockaddr_storage& address : addresses) {
        const QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
        if (!host.isNull() && !found.contains(host)) {
            found.append(host);
        }
    }
    waiting.mapped()(found);
}

void NetworkAccess::prepare(const QUrl& url, std::function<void(QNetworkAccessManager&)> send) {
    if (url.scheme() == "https") {
        // Loading the TLS library keeps it in objects that exit() destroys, and a worker that loaded it would lose them
        // while it runs. It takes a few milliseconds, once.
        static std::once_flag tlsIsLoaded;
        std::call_once(tlsIsLoaded, [] { prepareForLeaving([] { QSslConfiguration::defaultConfiguration(); }); });
    }
    worker_.start([handoff = handoff_, url, send = std::move(send)] {
        const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
        static std::once_flag proxiesAreMade;
        std::call_once(proxiesAreMade, [] { prepareForLeaving(); });
        handBack(handoff, [&](NetworkAccess& access) {
            QMetaObject::invokeMethod(&access, [&access, proxy, send] {
                runTurn([&] {
                    access.manager_.setProxy(proxy);
                    send(access.manager_);
                });
            });
        });
    });
}

}  // namespace nv::platform
