#include "platform/http/network_access.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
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
#include <QNetworkInterface>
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

#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/core/withdrawal.h"
#include "platform/http/system_proxies.h"

namespace nv::platform {
namespace {

/// A game that leaves by exit() waits no longer than this for a query by its own proxy under way, and for Qt's thread
/// for our connections.
constexpr int kMostExitMilliseconds = 3000;

/// How long a look-up's answer, or which of its addresses connects, is kept: as long as Qt kept its own. An answer of
/// none is kept for a moment, so that a name server that never answers is not asked again by every request.
constexpr std::chrono::seconds kAnswerKept{60};
constexpr std::chrono::seconds kMissingKept{5};

/// How long one address has to connect before the next is tried beside it, and how long all have.
constexpr std::chrono::milliseconds kHeadStart{250};
constexpr std::chrono::seconds kMostConnecting{20};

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

/// Which of the addresses, each with its port, connects first, the next begun after a head start or once the one before
/// has failed; `failed` gets those that did. -1 when none connects in time. Nothing is sent, and each socket is closed.
int firstToConnect(const std::vector<sockaddr_storage>& addresses, std::vector<bool>& failed) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kMostConnecting;
    std::vector<int> sockets(addresses.size(), -1);
    failed.assign(addresses.size(), false);
    std::size_t next = 0;
    Clock::time_point nextStart = Clock::now();
    int winner = -1;
    const auto isPending = [&] { return std::ranges::any_of(sockets, [](int socket) { return socket >= 0; }); };
    while (winner < 0 && Clock::now() < deadline && (next < addresses.size() || isPending())) {
        if (next < addresses.size() && (Clock::now() >= nextStart || !isPending())) {
            const auto& address = addresses[next];
            int socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
            if (socket >= 0 && connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
                winner = static_cast<int>(next);
            } else if (socket >= 0 && errno == EINPROGRESS) {
                sockets[next] = socket;
                socket = -1;
            } else {
                failed[next] = true;
            }
            if (socket >= 0) {
                close(socket);
            }
            nextStart = Clock::now() + kHeadStart;
            ++next;
            continue;
        }
        std::vector<pollfd> watched;
        for (const int socket : sockets) {
            if (socket >= 0) {
                watched.push_back({.fd = socket, .events = POLLOUT});
            }
        }
        const Clock::time_point until = next < addresses.size() ? std::min(nextStart, deadline) : deadline;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (poll(watched.data(), watched.size(), static_cast<int>(std::max<std::int64_t>(wait.count(), 0))) <= 0) {
            continue;
        }
        for (std::size_t index = 0; index < sockets.size(); ++index) {
            const auto ready = std::ranges::find(watched, sockets[index], &pollfd::fd);
            if (sockets[index] < 0 || ready == watched.end() || ready->revents == 0) {
                continue;
            }
            int error = 0;
            socklen_t size = sizeof error;
            getsockopt(sockets[index], SOL_SOCKET, SO_ERROR, &error, &size);
            close(std::exchange(sockets[index], -1));
            if (error == 0 && winner < 0) {
                winner = static_cast<int>(index);
            } else if (error != 0) {
                failed[index] = true;
                // A refused address hands its turn on at once.
                nextStart = Clock::now();
            }
        }
    }
    for (const int socket : sockets) {
        if (socket >= 0) {
            close(socket);
        }
    }
    return winner;
}

QList<QHostAddress> addressesOf(const std::vector<sockaddr_storage>& found) {
    QList<QHostAddress> addresses;
    for (const sockaddr_storage& address : found) {
        const QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
        if (!host.isNull() && !addresses.contains(host)) {
            addresses.append(host);
        }
    }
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
    : systemProxies_(new SystemProxies(this)),
      worker_(*new QThreadPool),
      handoff_(std::make_shared<Handoff>()),
      connections_(std::make_unique<Connections>()) {
    handoff_->receiver = this;
    countAsOurs(*this);
    countAsOurs(manager_);
    worker_.setMaxThreadCount(1);
    // What tells a QThread, learnt on the main thread before a thread that leaves may need it.
    threadTable();
    // Qt would otherwise ask the game's proxy settings, in this process.
    manager_.setProxy(QNetworkProxy::NoProxy);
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
    // Nothing waits for it, nor for the script that it may be fetching.
    systemProxies_->end();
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
    QThread* thread = nullptr;
    {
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
        thread = candidate.value_or(nullptr);
        if (!candidate || !threadTable() || wordAt<const void*>(thread) != threadTable() ||
            thread->objectName() != QLatin1String(kConnectionThreadName)) {
            if (!isElsewhere.exchange(true)) {
                log("Qt's thread for our connections is not where this build of Qt was expected to keep it: it ends as "
                    "Qt ends it");
            }
            return nullptr;
        }
        connections_->thread = thread;
        connections_->field = field;
    }
    // Qt starts it as it makes it, and never looks whether the system has: our requests would wait for it for ever.
    if (!thread->isRunning() && !thread->isFinished()) {
        withdraw("Qt's thread for our connections");
    }
    // Asked as soon as it is known, without waiting for the answer, and outside the lock: moving the object hands it
    // an event, which the game's filters may see, and a handler of the game's may run before them.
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

bool NetworkAccess::await(const std::string& key, std::function<void(const QList<QHostAddress>&)> found) {
    Answer& answer = answers_[key];
    if (answer.isKnown && answer.keptUntil.hasExpired()) {
        answer = {};
    }
    if (answer.isKnown) {
        post([found = std::move(found), addresses = answer.addresses] { found(addresses); });
        return false;
    }
    answer.waiting.push_back(std::move(found));
    return answer.waiting.size() == 1;
}

void NetworkAccess::answer(const std::string& key, const QList<QHostAddress>& addresses,
                           std::chrono::milliseconds kept) {
    std::erase_if(answers_,
                  [](const auto& entry) { return entry.second.isKnown && entry.second.keptUntil.hasExpired(); });
    Answer& answer = answers_[key];
    const auto waiting = std::exchange(answer.waiting, {});
    answer.isKnown = true;
    answer.addresses = addresses;
    answer.keptUntil.setRemainingTime(kept);
    for (const auto& found : waiting) {
        found(addresses);
    }
}

void NetworkAccess::answerInTurn(const std::shared_ptr<Handoff>& handoff, const std::string& key,
                                 const std::vector<sockaddr_storage>& addresses) {
    handBack(handoff, [&](NetworkAccess& access) {
        QMetaObject::invokeMethod(&access, [&access, key, addresses] {
            runTurn([&] {
                const QList<QHostAddress> found = addressesOf(addresses);
                // A name that is not found, or a host that none reached, may be soon, once the player's network is
                // back.
                access.answer(key, found, found.isEmpty() ? kMissingKept : kAnswerKept);
            });
        });
    });
}

void NetworkAccess::lookUp(const QString& host, std::function<void(const QList<QHostAddress>&)> found) {
    std::string name = QUrl::toAce(host).toStdString();
    std::string key = "look up " + name;
    if (!await(key, std::move(found))) {
        return;
    }
    // Qt's own look-up runs on a thread of Qt's that exit() cannot stop. This one is left to run on by itself, since a
    // resolver may take seconds, and a game that leaves meanwhile should not wait for it. What it finds is admitted in
    // a turn, which the game's exit() waits for.
    startThread([handoff = handoff_, key = std::move(key), name = std::move(name)] {
        const std::vector<sockaddr_storage> addresses = resolve(name);
        answerInTurn(handoff, key, addresses);
    }).detach();
}

void NetworkAccess::reach(const QList<QHostAddress>& addresses, int port,
                          std::function<void(const QList<QHostAddress>&)> reached) {
    std::string key = "reach " + std::to_string(port);
    std::vector<sockaddr_storage> targets;
    for (const QHostAddress& address : addresses) {
        key += " " + address.toString().toStdString();
        sockaddr_storage& target = targets.emplace_back();
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto& ipv6 = reinterpret_cast<sockaddr_in6&>(target);
            ipv6.sin6_family = AF_INET6;
            ipv6.sin6_port = htons(static_cast<std::uint16_t>(port));
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&ipv6.sin6_addr, bytes.c, sizeof bytes.c);
            // Qt names the interface where it can.
            bool isNumber = false;
            const uint scope = address.scopeId().toUInt(&isNumber);
            ipv6.sin6_scope_id = isNumber ? scope : QNetworkInterface::interfaceIndexFromName(address.scopeId());
        } else {
            auto& ipv4 = reinterpret_cast<sockaddr_in&>(target);
            ipv4.sin_family = AF_INET;
            ipv4.sin_port = htons(static_cast<std::uint16_t>(port));
            ipv4.sin_addr.s_addr = htonl(address.toIPv4Address());
        }
    }
    if (!await(key, std::move(reached))) {
        return;
    }
    // Like a look-up, it touches nothing of Qt's and nobody waits for it.
    startThread([handoff = handoff_, key = std::move(key), targets = std::move(targets)] {
        std::vector<bool> failed;
        const int winner = firstToConnect(targets, failed);
        std::vector<sockaddr_storage> ordered;
        if (winner >= 0) {
            ordered.push_back(targets.at(winner));
            for (std::size_t index = 0; index < targets.size(); ++index) {
                if (static_cast<int>(index) != winner && !failed.at(index)) {
                    ordered.push_back(targets.at(index));
                }
            }
        }
        answerInTurn(handoff, key, ordered);
    }).detach();
}

void NetworkAccess::findProxy(const QUrl& url, std::function<void(const std::optional<QNetworkProxy>&)> found) {
    if (url.scheme() == "https") {
        // Loading the TLS library keeps it in objects that exit() destroys, and a worker that loaded it would lose them
        // while it runs. It takes a few milliseconds, once.
        static std::once_flag tlsIsLoaded;
        std::call_once(tlsIsLoaded, [] { prepareForLeaving([] { QSslConfiguration::defaultConfiguration(); }); });
    }
    static std::once_flag settingsAreMade;
    std::call_once(settingsAreMade, [] { prepareForLeaving([] { QNetworkProxyFactory::usesSystemConfiguration(); }); });
    const auto& asked = proxiesAsked_.emplace_back(std::make_shared<ProxyAsked>(ProxyAsked{std::move(found), {}}));
    auto answer = [this, asked](const std::optional<QNetworkProxy>& proxy) {
        asked->answer = proxy;
        answerProxies();
    };
    // As a program of the player's would find it, unless the game has chosen a proxy or a factory of its own.
    if (QNetworkProxyFactory::usesSystemConfiguration()) {
        systemProxies_->find(url, std::move(answer));
        return;
    }
    const OurThreadsBlockGameSignals blocking;
    const QuietThreadStarts quiet;
    worker_.start([handoff = handoff_, url, answer = std::move(answer)] {
        QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
        if (proxy.type() == QNetworkProxy::DefaultProxy) {
            proxy.setType(QNetworkProxy::NoProxy);
        }
        static std::once_flag proxiesAreMade;
        std::call_once(proxiesAreMade, [] { prepareForLeaving(); });
        handBack(handoff, [&](NetworkAccess& access) {
            QMetaObject::invokeMethod(&access, [proxy, answer] { runTurn([&] { answer(proxy); }); });
        });
    });
    withdrawUnlessPoolRuns(worker_);
}

void NetworkAccess::answerProxies() {
    while (!proxiesAsked_.empty() && proxiesAsked_.front()->answer) {
        const std::shared_ptr<ProxyAsked> asked = proxiesAsked_.front();
        proxiesAsked_.pop_front();
        asked->found(*asked->answer);
    }
}

QNetworkAccessManager& NetworkAccess::manager(const QNetworkProxy& proxy) {
    manager_.setProxy(proxy.type() == QNetworkProxy::DefaultProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
    return manager_;
}

}  // namespace nv::platform
