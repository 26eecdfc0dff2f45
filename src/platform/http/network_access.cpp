#include "platform/http/network_access.h"

#include <netdb.h>
#include <sys/socket.h>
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
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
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

/// Qt keeps it in the manager's private part, whose type it does not export, so a sanitized build cannot check the
/// cast.
__attribute__((no_sanitize("vptr"))) QThread* connectionThreadOf(QNetworkAccessManager& manager) {
    return static_cast<QNetworkAccessManagerPrivate*>(QObjectPrivate::get(&manager))->thread;
}

/// Has the thread wait in a task of ours, once it has handled the events before it, until the process ends. A thread
/// that ended would still run its thread-local destructors, those of the TLS library among them, while exit() destroys
/// what they use.
void holdForGood(QThread& thread) {
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool isHeld = false;
    };
    // Neither ever goes: the thread waits on the one, and the other lives in it.
    static auto& hold = *new Hold;
    auto* holder = new QObject;
    holder->moveToThread(&thread);
    QMetaObject::invokeMethod(holder, [] {
        std::unique_lock lock(hold.mutex);
        hold.isHeld = true;
        hold.changed.notify_all();
        hold.changed.wait(lock, [] { return false; });
    });
    std::unique_lock lock(hold.mutex);
    hold.changed.wait_for(lock, std::chrono::milliseconds(kMostExitMilliseconds), [] { return hold.isHeld; });
}

/// Ends the thread with the event that it is handling, and waits until the system has ended it too: its thread-local
/// destructors, those of the TLS library among them, run once Qt has said that the thread has finished, and the game's
/// exit() that follows the end of its application object destroys what they use.
void endForGood(QThread& thread) {
    std::atomic<pid_t> task = 0;
    auto* probe = new QObject;
    probe->moveToThread(&thread);
    QMetaObject::invokeMethod(
        probe,
        [&task, probe] {
            task = gettid();
            probe->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    const QDeadlineTimer deadline(kMostExitMilliseconds);
    thread.wait(deadline);
    const std::string entry = "/proc/self/task/" + std::to_string(task.load());
    while (task != 0 && access(entry.c_str(), F_OK) == 0 && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

NetworkAccess& NetworkAccess::shared() {
    return sharedAccess().get([] {
        // Earlier than the application's children end: by then Qt has unloaded its TLS plug-in.
        qAddPostRoutine([] { sharedAccess().discard(); });
        stopWhenLeaving(stopSharedWorker);
        return new NetworkAccess;
    });
}

NetworkAccess::NetworkAccess() : handoff_(std::make_shared<Handoff>()) {
    handoff_->receiver = this;
    worker_.setMaxThreadCount(1);
}

NetworkAccess::~NetworkAccess() {
    closeHandoff();
    worker_.clear();
    // The owned objects go first, so that none of them hears its reply being torn down.
    qDeleteAll(QObjectList(children()));
}

void NetworkAccess::stopWorker() {
    // A thread that is still at work once exit() goes on must not post to what it destroys.
    closeHandoff();
    worker_.clear();
    worker_.waitForDone(kMostExitMilliseconds);
    // Qt's own thread for the manager's connections would go on opening sockets with what exit() destroys next, and a
    // reply that Qt has yet to start would make it anew. No request of ours is sent from now on.
    if (hasExitBegun()) {
        const std::scoped_lock lock(repliesMutex_);
        for (QObject* reply : replies_) {
            QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
        }
    }
    QThread* connections = connectionThreadOf(manager_);
    if (!connections || !connections->isRunning()) {
        return;
    }
    if (hasExitBegun()) {
        holdForGood(*connections);
    } else {
        endForGood(*connections);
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
    startThread([handoff = handoff_, lookUp, name = QUrl::toAce(host).toStdString()] {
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
    const GameSignalsBlocked blocked;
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
