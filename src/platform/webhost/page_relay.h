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
/// It serves this process's engine alone, and nothing until the page's rules have come.
class PageRelay : public QObject {
public:
    /// The engine keeps far fewer connections through one proxy; a page that goes past this one is misbehaving.
    static constexpr int kMostTunnels = 256;
    /// What each of a tunnel's buffers holds at most, of what one side has sent and the other has not yet taken:
    /// enough to keep a fast link busy, and small enough that a page cannot fill the process's memory through a slow
    /// one. Beyond it, the sender waits.
    static constexpr qint64 kHeldBytes = 64 * 1024;

    explicit PageRelay(HostAliases hostAliases);

    /// Where the engine finds the relay: "socks5://127.0.0.1:port".
    QString address() const;

    /// When set, a connection reaches the player's own network only at the host and port of one of these origins.
    /// The first call opens the relay.
    void setLocalNetworkOrigins(std::optional<std::vector<std::string>> origins) {
        localNetworkOrigins_ = std::move(origins);
        hasRules_ = true;
    }

private:
    class Tunnel;

    void accept();

    HostAliases hostAliases_;
    std::optional<std::vector<std::string>> localNetworkOrigins_;
    bool hasRules_ = false;
    int tunnels_ = 0;
    /// Last, so that the tunnels, which it holds, go before the count.
    QTcpServer server_;
};

}  // namespace nv::platform
