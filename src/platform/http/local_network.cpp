#include "platform/http/local_network.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdint>

namespace nv::platform {
namespace {

/// A network as its first address and the length of its prefix.
struct Network {
    std::string_view address;
    int prefixLength;
};

constexpr std::array kLocalNetworks{
    // "This network", which reaches this machine.
    Network{"0.0.0.0", 8},
    Network{"10.0.0.0", 8},
    Network{"127.0.0.0", 8},
    Network{"169.254.0.0", 16},
    Network{"172.16.0.0", 12},
    Network{"192.168.0.0", 16},
    Network{"::", 128},
    Network{"::1", 128},
    // Unique-local, link-local and the former site-local networks.
    Network{"fc00::", 7},
    Network{"fe80::", 10},
    Network{"fec0::", 10},
};

bool isLocal(const QHostAddress& address) {
    // An IPv4 address written as IPv6 ("::ffff:127.0.0.1") goes where the IPv4 address does.
    bool isMapped = false;
    const quint32 mapped = address.toIPv4Address(&isMapped);
    const QHostAddress plain = isMapped ? QHostAddress(mapped) : address;
    return std::ranges::any_of(kLocalNetworks, [&plain](const Network& network) {
        return plain.isInSubnet(QHostAddress(QString::fromLatin1(network.address)), network.prefixLength);
    });
}

QString normalHost(std::string_view host) {
    QUrl url;
    url.setHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())));
    return url.host();
}

}  // namespace

bool isLocalNetworkAddress(std::string_view address) {
    const QHostAddress parsed(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    return !parsed.isNull() && isLocal(parsed);
}

bool isNamedHost(std::string_view host, const std::vector<std::string>& named) {
    const QString normal = normalHost(host);
    return !normal.isEmpty() &&
           std::ranges::any_of(named, [&normal](const std::string& one) { return normalHost(one) == normal; });
}

}  // namespace nv::platform
