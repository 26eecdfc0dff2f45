#pragma once

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "services/certificates.h"
#include "services/exchange.h"

namespace httplib {
class Server;
}

namespace nv::sandbox {

/// An HTTP server on a free loopback port, for as long as the object lives.
class Listener {
public:
    /// Runs on the server's threads. Once exit() has begun in a game, a request that has been read gets status 503 in
    /// its place, and a connection that comes after is left unread.
    using Handler = std::function<ServiceReply(const ServiceRequest&)>;

    static constexpr const char* kLoopback = "127.0.0.1";

    /// Speaks TLS when it is given an identity. Any address of 127.0.0.0/8 serves as the host, so that two servers
    /// can be two hosts. Throws std::runtime_error when it cannot listen.
    explicit Listener(Handler handler, const ServerIdentity* identity = nullptr, const std::string& host = kLoopback);
    ~Listener();

    /// Such as "127.0.0.1:40123".
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string address_;
    /// Lets go of the requests that are never answered.
    std::promise<void> stopping_;
    std::thread thread_;
};

}  // namespace nv::sandbox
