#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace nv::test {

/// Whether this process is the copy of a test that runOnOwnNetworkElsewhere started.
bool isOnOwnNetwork();

/// Runs the test under way again, in a process of its own with new namespaces of the network and of what `more` names
/// ("--mount" say), as root of a user namespace where the player is not root, and takes its result as this test's.
/// Only root can make a network of its own, or root of a user namespace; where neither can, the test is skipped.
void runOnOwnNetworkElsewhere(const std::vector<std::string>& more = {});

/// An IPv4 or IPv6 address, as text, with the port.
sockaddr_storage socketAddress(const std::string& host, int port);
socklen_t lengthOf(const sockaddr_storage& address);

/// An address and port that drop every packet that comes, as a dead host does: a listening socket whose queue is full
/// with one connection that is never taken, beyond which the system drops a new connection's first packet unanswered.
/// Port 0 has the system choose one.
class DeadAddress {
public:
    DeadAddress(const std::string& host, int port);
    ~DeadAddress();
    DeadAddress(const DeadAddress&) = delete;
    DeadAddress& operator=(const DeadAddress&) = delete;

    int port() const { return port_; }

private:
    int listening_ = -1;
    int waiting_ = -1;
    int port_ = 0;
};

/// A socket of the given type at an address and port, which counts what reaches it and answers nothing.
class Listening {
public:
    Listening(int type, const std::string& host, int port);
    ~Listening();
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    /// The datagrams or connections that have come since the last call.
    int arrivals() const;

private:
    int type_;
    int socket_;
};

}  // namespace nv::test
