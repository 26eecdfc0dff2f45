#include "platform/webhost/page_relay.h"

#include <QHostInfo>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>
#include <algorithm>

#include "platform/http/local_network.h"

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

}  // namespace

/// One connection of the engine, from its request to its end.
class PageRelay::Tunnel : public QObject {
public:
    Tunnel(QTcpSocket* client, const PageRelay& proxy)
        : QObject(client->parent()),
          client_(client),
          hostAliases_(proxy.hostAliases_),
          localNetworkOrigins_(proxy.localNetworkOrigins_) {
        client_->setParent(this);
        connect(client_, &QTcpSocket::readyRead, this, &Tunnel::receive);
        connect(client_, &QTcpSocket::disconnected, this, [this] { upstream_->disconnectFromHost(); });
        connect(upstream_, &QTcpSocket::connected, this, &Tunnel::didConnect);
        connect(upstream_, &QTcpSocket::readyRead, this, [this] { client_->write(upstream_->readAll()); });
        connect(upstream_, &QTcpSocket::disconnected, client_, &QTcpSocket::disconnectFromHost);
        connect(upstream_, &QTcpSocket::errorOccurred, this, [this] {
            if (!isOpen_) {
                refuse(Refused);
            }
        });
        connect(client_, &QTcpSocket::disconnected, this, &Tunnel::deleteLater);
    }

private:
    void receive() {
        buffer_ += client_->readAll();
        if (isOpen_) {
            upstream_->write(std::exchange(buffer_, {}));
        } else if (!hasGreeted_) {
            greet();
        } else if (!hasTarget_) {
            readRequest();
        }
    }

    void greet() {
        if (buffer_.size() < 2 || buffer_.size() < 2 + static_cast<quint8>(buffer_[1])) {
            return;
        }
        const QByteArray methods = buffer_.mid(2, static_cast<quint8>(buffer_[1]));
        if (buffer_[0] != kVersion || !methods.contains(kNoAuthentication)) {
            client_->disconnectFromHost();
            return;
        }
        buffer_.remove(0, 2 + methods.size());
        const char chosen[] = {kVersion, kNoAuthentication};
        client_->write(chosen, sizeof chosen);
        hasGreeted_ = true;
        readRequest();
    }

    void readRequest() {
        constexpr int kHeadBytes = 4;
        constexpr int kIpv4Bytes = 4;
        constexpr int kIpv6Bytes = 16;
        if (buffer_.size() < kHeadBytes + 1) {
            return;
        }
        const char type = buffer_[3];
        const int hostBytes = type == Ipv4 ? kIpv4Bytes : type == Ipv6 ? kIpv6Bytes : static_cast<quint8>(buffer_[4]);
        const int hostAt = type == Name ? kHeadBytes + 1 : kHeadBytes;
        if (buffer_.size() < hostAt + hostBytes + kPortBytes) {
            return;
        }
        if (buffer_[0] != kVersion || buffer_[1] != kConnect || (type != Ipv4 && type != Name && type != Ipv6)) {
            refuse(CommandNotSupported);
            return;
        }
        const auto* host = reinterpret_cast<const quint8*>(buffer_.constData() + hostAt);
        const QString name = type == Name   ? QString::fromLatin1(buffer_.mid(hostAt, hostBytes))
                             : type == Ipv4 ? QHostAddress(qFromBigEndian<quint32>(host)).toString()
                                            : QHostAddress(host).toString();
        port_ = qFromBigEndian<quint16>(host + hostBytes);
        buffer_.remove(0, hostAt + hostBytes + kPortBytes);
        hasTarget_ = true;
        open(name);
    }

    void open(const QString& name) {
        QString host = name;
        if (const auto alias = hostAliases_.constFind(name); alias != hostAliases_.cend()) {
            const QUrl address("//" + *alias);
            host = address.host();
            port_ = address.port(port_);
        }
        // The engine names no scheme here: the host and port of a named origin are its service.
        const QString authority = authorityOf(name, port_);
        const auto isNamed = [&](const char* scheme) {
            return isNamedOrigin((scheme + authority).toStdString(), *localNetworkOrigins_);
        };
        if (!localNetworkOrigins_ || isNamed("http://") || isNamed("https://")) {
            upstream_->connectToHost(host, port_);
        } else if (const QHostAddress literal(host); !literal.isNull()) {
            admit({literal});
        } else {
            QHostInfo::lookupHost(host, this, [this](const QHostInfo& found) { admit(found.addresses()); });
        }
    }

    /// Every address counts, since a host may be reached at any of them, and the connection goes to one that was
    /// judged: the name is not looked up a second time, when it might resolve elsewhere.
    void admit(const QList<QHostAddress>& addresses) {
        if (addresses.isEmpty()) {
            refuse(HostUnreachable);
        } else if (std::ranges::any_of(addresses, [](const QHostAddress& one) { return isLocalNetworkAddress(one); })) {
            refuse(NotAllowed);
        } else {
            upstream_->connectToHost(addresses.first(), port_);
        }
    }

    void didConnect() {
        isOpen_ = true;
        client_->write(replyOf(Succeeded));
        if (!buffer_.isEmpty()) {
            upstream_->write(std::exchange(buffer_, {}));
        }
    }

    void refuse(Reply reply) {
        client_->write(replyOf(reply));
        client_->disconnectFromHost();
    }

    QTcpSocket* client_;
    QTcpSocket* upstream_ = new QTcpSocket(this);
    HostAliases hostAliases_;
    std::optional<std::vector<std::string>> localNetworkOrigins_;
    QByteArray buffer_;
    quint16 port_ = 0;
    bool hasGreeted_ = false;
    bool hasTarget_ = false;
    bool isOpen_ = false;
};

PageRelay::PageRelay(HostAliases hostAliases) : hostAliases_(std::move(hostAliases)) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            new Tunnel(client, *this);
        }
    });
}

QString PageRelay::address() const {
    return QString("socks5://127.0.0.1:%1").arg(server_.serverPort());
}

}  // namespace nv::platform
