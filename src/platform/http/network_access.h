#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct sockaddr_storage;

namespace nv::platform {

/// Qt's network machinery. It is made for the first request, so a game that sends none never starts it, and it ends
/// with the application together with the objects that it owns.
class NetworkAccess : public QObject {
public:
    static NetworkAccess& shared();
    ~NetworkAccess() override;

    /// Finds the address's proxy on another thread, since that can take long. Then runs `send` in a turn, with the
    /// manager set up for that address. The order of the calls is kept.
    void prepare(const QUrl& url, std::function<void(QNetworkAccessManager&)> send);

    /// Finds the addresses that the host name resolves to, each once, on a thread of its own, since that can take
    /// long. Then runs `found` in a turn, with none if the name is not found. A game that leaves meanwhile neither
    /// waits for the thread nor hears from it.
    void lookUp(const QString& host, std::function<void(const QList<QHostAddress>&)> found);

    /// Keeps the reply in mind until it goes: Qt may start it, and the thread for the manager's connections with it, in
    /// a later turn of the game's event loop, which a game that leaves from another thread does not wait for.
    void track(QNetworkReply& reply);

    /// Drops the proxy queries that have not begun and waits for the one under way, for a game that is leaving. From
    /// then on no thread of ours hands anything back, and a host look-up under way ends unheard. Qt's thread for the
    /// manager's connections is ended, or once exit() has begun held for good. Each wait is bounded, and none is on
    /// the thread that leaves.
    void stopWorker();

private:
    /// Where our threads hand their results to the main thread, until the game leaves or this goes.
    struct Handoff;
    /// What is known of Qt's thread for the manager's connections.
    struct Connections;

    NetworkAccess();
    /// Runs `hand` on the calling thread, under the handoff's lock, unless it is closed.
    static void handBack(const std::shared_ptr<Handoff>& handoff, const std::function<void(NetworkAccess&)>& hand);
    void closeHandoff();
    void admitAddresses(std::uint64_t lookUp, const std::vector<sockaddr_storage>& addresses);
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
    /// Destroyed only once it is idle: its destructor would wait for a query under way without end.
    QThreadPool& worker_;
    std::shared_ptr<Handoff> handoff_;
    std::unique_ptr<Connections> connections_;
    /// What waits for the host look-ups under way, kept on the main thread.
    std::map<std::uint64_t, std::function<void(const QList<QHostAddress>&)>> lookUps_;
    std::uint64_t lastLookUp_ = 0;
};

}  // namespace nv::platform
