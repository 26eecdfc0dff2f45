#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>

namespace nv::platform {

/// Connects to the first of a host's addresses that answers, as a browser does: in the resolver's order, where each
/// attempt has a head start on the next, and one that fails starts the next at once. An address on a broken route
/// (an IPv6 one, as often as not) so costs a page no more than the head start.
class Dialer : public QObject {
public:
    /// Longer than a connection across the world takes, and short enough not to be noticed.
    static constexpr std::chrono::milliseconds kHeadStart{300};

    /// `done` gets the connected socket, its own from then on, or null when no address answered. It is called once,
    /// and never from within the constructor.
    Dialer(QList<QHostAddress> addresses, quint16 port, QObject* parent, std::function<void(QTcpSocket*)> done);

private:
    void startNext();
    void didConnect(QTcpSocket* attempt);
    void didFail(QTcpSocket* attempt);

    QList<QHostAddress> addresses_;
    quint16 port_;
    std::function<void(QTcpSocket*)> done_;
    QList<QTcpSocket*> attempts_;
    QTimer headStart_;
};

}  // namespace nv::platform
