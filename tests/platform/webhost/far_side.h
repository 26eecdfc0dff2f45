#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <string>

namespace nv::test {

/// A TCP port on loopback that the kernel serves and nobody reads: each connection waits in the queue, and what is
/// sent to it fills the kernel's buffers and then stays with the sender.
class FarSide {
public:
    enum class Kind {
        /// Connections complete, and nothing is ever read from them.
        NeverReads,
        /// Its queue is full, so a connection never completes.
        NeverAccepts,
    };

    /// Port 0 takes any.
    explicit FarSide(Kind kind, const std::string& host = "127.0.0.1", quint16 port = 0) {
        constexpr int kQueue = 1024;
        constexpr int kSmallBuffer = 16 * 1024;
        const sockaddr_in address = addressOf(host, port);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &kSmallBuffer, sizeof kSmallBuffer);
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener_, kind == Kind::NeverReads ? kQueue : 0);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = ntohs(bound.sin_port);
        if (kind == Kind::NeverAccepts) {
            // The one place in the queue is taken.
            const sockaddr_in self = addressOf(host, port_);
            connect(filler_, reinterpret_cast<const sockaddr*>(&self), sizeof self);
        }
    }
    ~FarSide() {
        close(filler_);
        close(listener_);
    }
    FarSide(const FarSide&) = delete;
    FarSide& operator=(const FarSide&) = delete;

    quint16 port() const { return port_; }

private:
    static sockaddr_in addressOf(const std::string& host, quint16 port) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
        inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        return address;
    }

    int listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int filler_ = socket(AF_INET, SOCK_STREAM, 0);
    quint16 port_ = 0;
};

}  // namespace nv::test
