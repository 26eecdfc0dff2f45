#pragma once

#include <string>
#include <vector>

namespace nv::test {

/// Whether this process is the copy of a test that runOnOwnNetworkElsewhere started.
bool isOnOwnNetwork();

/// Runs the test under way again, in a process of its own with new namespaces of the network and of what `more` names
/// ("--mount" say), as root of a user namespace where the player is not root, and takes its result as this test's.
/// Only root can make a network of its own, or root of a user namespace; where neither can, the test is skipped.
void runOnOwnNetworkElsewhere(const std::vector<std::string>& more = {});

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
