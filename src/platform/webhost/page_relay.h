#pragma once

#include <QHash>
#include <QTcpServer>
#include <optional>
#include <string>
#include <vector>

namespace nv::platform {

/// The engine's host names and the addresses, with ports, where it connects for them instead.
using HostAliases = QHash<QString, QString>;

/// A SOCKS5 relay on loopback through which the engine makes every connection: for the page, its frames, pictures,
/// scripts, fetches and WebSockets, and for each hop of a redirect. So the address that a host resolves to is judged,
/// and connected to, here, before anything is sent, which the engine's own request hooks cannot promise for a redirect.
class PageRelay : public QObject {
public:
    explicit PageRelay(HostAliases hostAliases);

    /// Where the engine finds the relay: "socks5://127.0.0.1:port".
    QString address() const;

    /// When set, a connection reaches the player's own network only at the host and port of one of these origins.
    void setLocalNetworkOrigins(std::optional<std::vector<std::string>> origins) {
        localNetworkOrigins_ = std::move(origins);
    }

private:
    class Tunnel;

    QTcpServer server_;
    HostAliases hostAliases_;
    std::optional<std::vector<std::string>> localNetworkOrigins_;
};

}  // namespace nv::platform
