#pragma once

#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nv::platform {

class SystemProxies;

/// Qt's network machinery. It is made for the first request, so a game that sends none never starts it, and it ends
/// with the application together with the objects that it owns.
class NetworkAccess : public QObject {
public:
    static NetworkAccess& shared();
    ~NetworkAccess() override;

    /// Finds the proxy for the address by its host's name, as the player's other programs do, in a process of our own
    /// (SystemProxies), or on another thread where the game has chosen its own proxy, since that can take long. Then
    /// runs `found` in a turn with it, a proxy of type NoProxy when the request goes direct, or with none when no
    /// answer came in time. The order of the calls is kept.
    void findProxy(const QUrl& url, std::function<void(const std::optional<QNetworkProxy>&)> found);

    /// The manager, set up to send a request through the proxy. Qt asks for it as the request starts, so the request
    /// must start before another is made.
    QNetworkAccessManager& manager(const QNetworkProxy& proxy);

    /// Finds the addresses that the host name resolves to, each once, on a thread of its own, since that can take
    /// long. Then runs `found` in a turn, with none if the name is not found. Look-ups of one name under way at once
    /// share one question to the resolver, and its answer is kept for a minute, as Qt kept its own, an answer of none
    /// for a few seconds. A game that leaves meanwhile neither waits for the thread nor hears from it.
    void lookUp(const QString& host, std::function<void(const QList<QHostAddress>&)> found);

    /// Connects to each address at the port, on a thread of its own, the next a moment after the one before or as soon
    /// as it fails, and runs `reached` in a turn with the addresses in the order to try them: the one that connected
    /// first, then the others that did not fail. None when none connected, which is kept only for a few seconds.
    /// Connecting says nothing to the server, and a dead address costs no more than that moment. What connected is kept
    /// as a look-up is.
    void reach(const QList<QHostAddress>& addresses, int port, std::function<void(const QList<QHostAddress>&)> reached);

    /// Whether Qt's thread for the manager's connections is known to run: the first reply to start starts it.
    bool hasConnectionThread() { return connectionThread() != nullptr; }

    /// Keeps the reply in mind until it goes: Qt may start it, and the thread for the manager's connections with it, in
    /// a later turn of the game's event loop, which a game that leaves from another thread does not wait for.
    void track(QNetworkReply& reply);

    /// Ends the process that finds the player's proxy, and drops the queries by the game's own proxy that have not
    /// begun and waits for the one under way, for a game that is leaving. From then on no thread of ours hands
    /// anything back, and a host look-up under way ends unheard. Qt's thread for the manager's connections is ended,
    /// or once exit() has begun held for good. Each wait is bounded, and none is on the thread that leaves.
    void stopWorker();

private:
    struct ProxyAsked {
        std::function<void(const std::optional<QNetworkProxy>&)> found;
        std::optional<std::optional<QNetworkProxy>> answer;
    };
    /// Where our threads hand their results to the main thread, until the game leaves or this goes.
    struct Handoff;
    /// What is known of Qt's thread for the manager's connections.
    struct Connections;

    NetworkAccess();
    /// Runs what waits for the proxies that have been found, up to the first that has not.
    void answerProxies();
    /// Runs `hand` on the calling thread, under the handoff's lock, unless it is closed.
    static void handBack(const std::shared_ptr<Handoff>& handoff, const std::function<void(NetworkAccess&)>& hand);
    void closeHandoff();
    /// Adds `found` to those that wait for the answer under the key, and says whether it is the first, which starts
    /// the work. A kept answer runs it in a later turn.
    bool await(const std::string& key, std::function<void(const QList<QHostAddress>&)> found);
    /// Runs what waits for the key, and keeps the answer for that long.
    void answer(const std::string& key, const QList<QHostAddress>& addresses, std::chrono::milliseconds kept);
    /// From a thread of ours: answers the key with the addresses in a turn, unless the handoff is closed.
    static void answerInTurn(const std::shared_ptr<Handoff>& handoff, const std::string& key,
                             const std::vector<sockaddr_storage>& addresses);
    /// Null until Qt has made it, and where it is not what it should be.
    QThread* connectionThread();
    /// Ends Qt's thread for good, or once exit() has begun holds it for good, unless that is the thread that leaves.
    void endConnectionThread();
    /// Drops the calls that Qt has queued for our replies, those that its thread waits for among them.
    void releaseReplies();
    /// Until `isDone` or the deadline, and meanwhile releases Qt's thread from each call to our replies that it waits
    /// for, since the thread that waits here may be the one that would answer it.
    void waitReleasing(const QDeadlineTimer& deadline, const std::function<bool()>& isDone);

    /// Those of the manager's replies that are not gone, for a thread that leaves. Before the manager, which they
    /// outlive.
    std::mutex repliesMutex_;
    std::set<QObject*> replies_;
    QNetworkAccessManager manager_;
    /// Owned by this.
    SystemProxies* systemProxies_;
    /// Destroyed only once it is idle: its destructor would wait for a query under way without end.
    QThreadPool& worker_;
    /// In the order asked, until each is answered, on the main thread.
    std::deque<std::shared_ptr<ProxyAsked>> proxiesAsked_;
    std::shared_ptr<Handoff> handoff_;
    std::unique_ptr<Connections> connections_;
    struct Answer {
        bool isKnown = false;
        QList<QHostAddress> addresses;
        QDeadlineTimer keptUntil;
        std::vector<std::function<void(const QList<QHostAddress>&)>> waiting;
    };
    /// The look-ups and connections under way or kept, by what was asked, on the main thread.
    std::map<std::string, Answer> answers_;
};

}  // namespace nv::platform
