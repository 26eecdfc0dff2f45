#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/http/network_overrides.h"
#include "services/demo_account.h"
#include "services/listener.h"

namespace nv::sandbox {

class Cloud;

/// Every service that the plug-in talks to, on loopback, for as long as the object lives. See docs/services.md.
class LocalServices {
public:
    /// The folder keeps the state between runs, and may hold canned replies in replies.json.
    /// Throws std::runtime_error when the services cannot start.
    explicit LocalServices(const platform::Path& folder);
    ~LocalServices();

    /// Such as "http://127.0.0.1:40123/api.php".
    std::string url(std::string_view path = {}) const;

    /// The settings of deployment.json that lead here.
    platform::Json deploymentSettings() const;

    /// What a client needs to reach the stored files' HTTPS addresses.
    platform::NetworkOverrides networkOverrides() const;

    /// Of the canned replies that match a request, the earliest that is not used up answers.
    void addReply(CannedReply reply);

    /// The requests since the last call, in the order in which the plug-in made them.
    std::vector<ServiceRequest> takeRequests();

private:
    using Route = ServiceReply (*)(Cloud& cloud, const ServiceRequest& request);

    ServiceReply answer(const ServiceRequest& request, Route route);

    /// Guards what the listeners' threads share: the next three members.
    std::mutex mutex_;
    std::unique_ptr<Cloud> cloud_;
    std::vector<CannedReply> cannedReplies_;
    std::vector<ServiceRequest> requests_;

    ServerIdentity identity_;
    Listener services_;
    Listener fileHost_;
};

}  // namespace nv::sandbox
