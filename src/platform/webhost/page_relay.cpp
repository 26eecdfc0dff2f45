#include "platform/webhost/page_relay.h"

#include <QHostInfo>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>
#include <algorithm>

#include "platform/http/local_network.h"
#include "platform/webhost/dialer.h"
#include "platform/webhost/engine_peer.h"

namespace nv::platform {
namespace {

constexpr char kVersion = 5;
constexpr char kNoAuthentication = 0;
constexpr char kConnect = 1;
enum AddressType : char { Ipv4 = 1, Name = 3, Ipv6 = 4 };
enum Reply : char { Succeeded = 0, NotAllowed = 2, HostUnreachable = 4, Refused = 5, CommandNotSupported = 7 };
constexpr int kPortBytes = 2;

QByteArray replyOf(Reply reply) {
    // The address that the relay bound is nothing to the engine.
    const char bytes[] = {kVersion, reply, 0, Ipv4, 0, 0, 0, 0, 0, 0};
    return {bytes, sizeof bytes};
}

/// How a host stands in an address.
QString authorityOf(const QString& host, quint16 port) {
    const bool isIpv6 = QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    return (isIpv6 ? "[" + host + "]" : host) + ":" + QString::number(port);
}

/// Passes on what one side has sent while the other takes it, and leaves the rest with the sender.
void pump(QTcpSocket& from, QTcpSocket& to) {
    while (from.bytesAvailable() > 0 && to.bytesToWrite() < PageRelay::kHeldBytes) {
        to.write(from.read(PageRelay::kHeldBytes - to.bytesToWrite()));
    }
}

}  // namespace

/// One connection of the engine, from its request to its end. Until it is open, it reads no more than the request.
class PageRelay::Tunnel : public QObject {
public:
    Tunnel(QTcpSocket* client, PageRelay& relay)
        : QObject(&relay.server_),
          relay_(relay),
          client_(client),
          hostAliases_(relay.hostAliases_),
          localNetworkOrigins_(relay.localNetworkOrigins_) {
        ++relay_.tunnels_;
        client_->setParent(this);
        client_->setReadBufferSize(kHeldBytes);
        connect(client_, &QTcpSocket::readyRead, this, &Tunnel::receive);
        connect(client_, &QTcpSocket::bytesWritten, this, &Tunnel::pass);
        connect(client_, &QTcpSocket::disconnected, this, &Tunnel::endIfDone);
    }
    ~Tunnel() override { --relay_.tunnels_; }

private:
    void receive() {
        if (client_->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (upstream_) {
            pass();
        } else if (!hasGreeted_) {
            greet();
        } else if (!hasTarget_) {
            readRequest();
        }
    }

    void greet() {
        const QByteArray head = client_->peek(2);
        if (head.size() < 2) {
            return;
        }
        const int length = 2 + static_cast<quint8>(head[1]);
        const QByteArray greeting = client_->peek(length);
        if (greeting.size() < length) {
            return;
        }
        client_->skip(length);
        if (greeting[0] != kVersion || !greeting.mid(2).contains(kNoAuthentication)) {
            client_->disconnectFromHost();
            return;
        }
        const char chosen[] = {kVersion, kNoAuthentication};
        client_->write(chosen, sizeof chosen);
        hasGreeted_ = true;
        readRequest();
    }

    void readRequest() {
        constexpr int kHeadBytes = 4;
        constexpr int kIpv4Bytes = 4;
        constexpr int kIpv6Bytes = 16;
        constexpr int kLongestName = 255;
        const QByteArray request = client_->peek(kHeadBytes + 1 + kLongestName + kPortBytes);
        if (request.size() < kHeadBytes + 1) {
            return;
        }
        const char type = request[3];
        const int hostBytes = type == Ipv4 ? kIpv4Bytes : type == Ipv6 ? kIpv6Bytes : static_cast<quint8>(request[4]);
        const int hostAt = type == Name ? kHeadBytes + 1 : kHeadBytes;
        if (request.size() < hostAt + hostBytes + kPortBytes) {
            return;
        }
        if (request[0] != kVersion || request[1] != kConnect || (type != Ipv4 && type != Name && type != Ipv6)) {
            refuse(CommandNotSupported);
            return;
        }
        const auto* host = reinterpret_cast<const quint8*>(request.constData() + hostAt);
        const QString name = type == Name   ? QString::fromLatin1(request.mid(hostAt, hostBytes))
                             : type == Ipv4 ? QHostAddress(qFromBigEndian<quint32>(host)).toString()
                                            : QHostAddress(host).toString();
        const quint16 port = qFromBigEndian<quint16>(host + hostBytes);
        client_->skip(hostAt + hostBytes + kPortBytes);
        hasTarget_ = true;
        open(name, port);
    }

    /// A named origin is judged by the host and port that the page asked for, as the page bridge judges it; an alias
    /// says only where that is served.
    void open(const QString& name, quint16 port) {
        QString host = name;
        port_ = port;
        if (const auto alias = hostAliases_.constFind(name); alias != hostAliases_.cend()) {
            const QUrl address("//" + *alias);
            host = address.host();
            port_ = address.port(port_);
        }
        // The engine names no scheme here: the host and port of a named origin are its service.
        const QString authority = authorityOf(name, port);
        const auto isNamed = [&](const char* scheme) {
            return isNamedOrigin((scheme + authority).toStdString(), *localNetworkOrigins_);
        };
        const bool isJudged = localNetworkOrigins_ && !isNamed("http://") && !isNamed("https://");
        // Only the player's network answers for such a name, and the system may ask for it there by multicast.
        if (isJudged && isLinkLocalName(host)) {
            refuse(NotAllowed);
            return;
        }
        if (const QHostAddress literal(host); !literal.isNull()) {
            admit({literal}, isJudged);
        } else {
            QHostInfo::lookupHost(host, this,
                                  [this, isJudged](const QHostInfo& found) { admit(found.addresses(), isJudged); });
        }
    }

    /// Every address counts, since a host may be reached at any of them, and the connection goes to one that was
    /// judged: the name is not looked up a second time, when it might resolve elsewhere.
    void admit(const QList<QHostAddress>& addresses, bool isJudged) {
        if (addresses.isEmpty()) {
            refuse(HostUnreachable);
        } else if (isJudged &&
                   std::ranges::any_of(addresses, [](const QHostAddress& one) { return isLocalNetworkAddress(one); })) {
            refuse(NotAllowed);
        } else {
            new Dialer(addresses, port_, this, [this](QTcpSocket* upstream) { didConnect(upstream); });
        }
    }

    void didConnect(QTcpSocket* upstream) {
        if (!upstream) {
            refuse(Refused);
            return;
        }
        upstream_ = upstream;
        upstream_->setParent(this);
        upstream_->setReadBufferSize(kHeldBytes);
        connect(upstream_, &QTcpSocket::readyRead, this, &Tunnel::pass);
        connect(upstream_, &QTcpSocket::bytesWritten, this, &Tunnel::pass);
        connect(upstream_, &QTcpSocket::disconnected, this, &Tunnel::endIfDone);
        client_->write(replyOf(Succeeded));
        pass();
    }

    void pass() {
        if (upstream_) {
            pump(*client_, *upstream_);
            pump(*upstream_, *client_);
            endIfDone();
        }
    }

    /// A side that has gone is ended on the other once all that it sent has been passed on.
    void endIfDone() {
        const auto hasEnded = [](const QTcpSocket& side) {
            return side.state() == QAbstractSocket::UnconnectedState && side.bytesAvailable() == 0;
        };
        if (upstream_ && hasEnded(*client_)) {
            upstream_->disconnectFromHost();
        }
        if (upstream_ && hasEnded(*upstream_)) {
            client_->disconnectFromHost();
        }
        if (client_->state() == QAbstractSocket::UnconnectedState &&
            (!upstream_ || upstream_->state() == QAbstractSocket::UnconnectedState)) {
            deleteLater();
        }
    }

    void refuse(Reply reply) {
        client_->write(replyOf(reply));
        client_->disconnectFromHost();
    }

    PageRelay& relay_;
    QTcpSocket* client_;
    QTcpSocket* upstream_ = nullptr;
    HostAliases hostAliases_;
    std::optional<std::vector<std::string>> localNetworkOrigins_;
    quint16 port_ = 0;
    bool hasGreeted_ = false;
    bool hasTarget_ = false;
};

PageRelay::PageRelay(HostAliases hostAliases) : hostAliases_(std::move(hostAliases)) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &PageRelay::accept);
}

QString PageRelay::address() const {
    return QString("socks5://127.0.0.1:%1").arg(server_.serverPort());
}

void PageRelay::accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        if (hasRules_ && tunnels_ < kMostTunnels && isOwnEngine(*client)) {
            new Tunnel(client, *this);
        } else {
            client->abort();
            client->deleteLater();
        }
    }
}

}  // namespace nv::platform
