#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/listener.h"

namespace nv::test {

/// An address of 127.0.0.0/8 other than the usual one, such as "127.0.0.2": a host of its own. On a network of the
/// test's own, any address of this machine.
struct LoopbackHost {
    std::string address;
};

/// A web server on loopback that gives set replies and remembers what it was asked.
class TestSite {
public:
    TestSite();
    /// Speaks https under a certificate for the host name, whose root nobody trusts yet.
    explicit TestSite(const std::string& hostName);
    /// The same, at that address.
    TestSite(const std::string& hostName, const LoopbackHost& host);
    /// Speaks plain http on that host.
    explicit TestSite(const LoopbackHost& host);

    void serve(const std::string& path, sandbox::ServiceReply reply);
    void servePage(const std::string& path, std::string html);
    void redirect(const std::string& path, const std::string& target, int status = 302);

    /// Such as "127.0.0.1:40123".
    const std::string& address() const { return listener_.address(); }
    /// The plain http address of a path.
    std::string url(const std::string& path = {}) const { return "http://" + address() + path; }
    const std::string& trustRoot() const { return identity_->trustRoot; }

    std::vector<sandbox::ServiceRequest> requestsFor(const std::string& path) const;

private:
    sandbox::ServiceReply answer(const sandbox::ServiceRequest& request);

    mutable std::mutex mutex_;
    std::map<std::string, sandbox::ServiceReply> replies_;
    std::vector<sandbox::ServiceRequest> requests_;
    std::optional<sandbox::ServerIdentity> identity_;
    sandbox::Listener listener_;
};

}  // namespace nv::test
