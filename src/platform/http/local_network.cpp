#include "platform/http/local_network.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/http/url.h"

namespace nv::platform {
namespace {

/// Every address as IPv6, an IPv4 one mapped ("::ffff:10.0.0.1"), so that one table holds both.
using Bytes = std::array<std::uint8_t, 16>;

enum class Reach {
    Local,
    Public,
    /// Judged by the IPv4 address in the 32 bits from `carriedAt`.
    CarriesIpv4,
    /// The same, its bits inverted, as a Teredo client's.
    CarriesInvertedIpv4,
};

struct Range {
    std::string_view network;
    Reach reach = Reach::Local;
    int carriedAt = 0;
};

/// The most specific range that holds an address decides. After the special-purpose registries: whatever is not
/// globally reachable is the player's own, and so are multicast and the reserved space, which no public host has.
constexpr std::array kRanges{
    // IPv4: the public internet, but for these.
    Range{"::ffff:0:0/96", Reach::Public},
    Range{"0.0.0.0/8"},  // "This network", which reaches this machine.
    Range{"10.0.0.0/8"},
    Range{"100.64.0.0/10"},  // Shared by carrier-grade NAT and mesh networks, where the player's devices may be.
    Range{"127.0.0.0/8"},
    Range{"169.254.0.0/16"},
    Range{"172.16.0.0/12"},
    Range{"192.0.0.0/24"},
    Range{"192.0.2.0/24"},
    Range{"192.168.0.0/16"},
    Range{"198.18.0.0/15"},
    Range{"198.51.100.0/24"},
    Range{"203.0.113.0/24"},
    Range{"224.0.0.0/4"},
    Range{"240.0.0.0/4"},  // With the broadcast address.

    // IPv6: only global unicast is public, and not all of it.
    Range{"::/0"},  // Unique-local, link-local, multicast and the rest.
    Range{"::/128"},
    Range{"::1/128"},
    Range{"::/96", Reach::CarriesIpv4, 96},  // IPv4-compatible.
    Range{"64:ff9b::/96", Reach::CarriesIpv4, 96},
    Range{"64:ff9b:1::/48"},
    Range{"2000::/3", Reach::Public},
    Range{"2001::/23"},  // Protocol assignments, but for the anycast and overlay blocks that are global.
    Range{"2001::/32", Reach::CarriesInvertedIpv4, 96},  // Teredo.
    Range{"2001:1::1/128", Reach::Public},
    Range{"2001:1::2/128", Reach::Public},
    Range{"2001:3::/32", Reach::Public},
    Range{"2001:4:112::/48", Reach::Public},
    Range{"2001:20::/28", Reach::Public},
    Range{"2001:30::/28", Reach::Public},
    Range{"2001:db8::/32"},                      // Documentation, as is 3fff::/20.
    Range{"2002::/16", Reach::CarriesIpv4, 16},  // 6to4.
    Range{"3fff::/20"},
};

constexpr int kIpv4InIpv6Bits = 96;

Bytes mapped(std::uint32_t ipv4) {
    constexpr int kMappedAt = 10;
    Bytes bytes{};
    bytes[kMappedAt] = bytes[kMappedAt + 1] = 0xff;
    for (int index = 0; index < 4; ++index) {
        bytes[kMappedAt + 2 + index] = static_cast<std::uint8_t>(ipv4 >> (24 - 8 * index));
    }
    return bytes;
}

Bytes bytesOf(const QHostAddress& address) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        return mapped(address.toIPv4Address());
    }
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    Bytes bytes{};
    std::copy(std::begin(ipv6.c), std::end(ipv6.c), bytes.begin());
    return bytes;
}

struct Network {
    Bytes first;
    int prefixLength;
    const Range* range;

    bool contains(const Bytes& address) const {
        constexpr int kByteBits = 8;
        const int whole = prefixLength / kByteBits;
        const int rest = prefixLength % kByteBits;
        const auto mask = static_cast<std::uint8_t>(0xff << (kByteBits - rest));
        return std::equal(first.begin(), first.begin() + whole, address.begin()) &&
               (rest == 0 || ((first[whole] ^ address[whole]) & mask) == 0);
    }
};

const std::vector<Network>& networks() {
    static const auto& all = *new std::vector<Network>([] {
        std::vector<Network> parsed;
        for (const Range& range : kRanges) {
            const auto [first, length] = QHostAddress::parseSubnet(QString::fromLatin1(range.network));
            const bool isIpv4 = first.protocol() == QAbstractSocket::IPv4Protocol;
            parsed.push_back({bytesOf(first), isIpv4 ? length + kIpv4InIpv6Bits : length, &range});
        }
        return parsed;
    }());
    return all;
}

bool isLocal(const Bytes& address) {
    const Network* mostSpecific = nullptr;
    for (const Network& network : networks()) {
        if (network.contains(address) && (!mostSpecific || network.prefixLength > mostSpecific->prefixLength)) {
            mostSpecific = &network;
        }
    }
    const Range& range = *mostSpecific->range;
    if (range.reach == Reach::Local || range.reach == Reach::Public) {
        return range.reach == Reach::Local;
    }
    std::uint32_t carried = 0;
    for (int index = 0; index < 4; ++index) {
        carried = carried << 8 | address.at(range.carriedAt / 8 + index);
    }
    return isLocal(mapped(range.reach == Reach::CarriesInvertedIpv4 ? ~carried : carried));
}

/// Where the address's server is: its scheme, taking WebSocket's for the web's, its host and its port.
std::optional<std::string> originOf(std::string_view text) {
    QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (url.scheme() == "ws" || url.scheme() == "wss") {
        url.setScheme(url.scheme() == "ws" ? "http" : "https");
    }
    const auto parsed = Url::parse(url.toString(QUrl::FullyEncoded).toStdString());
    return parsed && parsed->isWeb() ? std::optional(parsed->origin()) : std::nullopt;
}

}  // namespace

bool isLocalNetworkAddress(std::string_view address) {
    return isLocalNetworkAddress(
        QHostAddress(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))));
}

bool isLocalNetworkAddress(const QHostAddress& address) {
    return !address.isNull() && isLocal(bytesOf(address));
}

bool isLinkLocalName(QString name) {
    if (name.endsWith('.')) {
        name.chop(1);
    }
    return name.compare("local", Qt::CaseInsensitive) == 0 || name.endsWith(".local", Qt::CaseInsensitive);
}

bool isNamedOrigin(std::string_view url, const std::vector<std::string>& named) {
    const auto origin = originOf(url);
    return origin && std::ranges::any_of(named, [&origin](const std::string& one) { return originOf(one) == origin; });
}

}  // namespace nv::platform
