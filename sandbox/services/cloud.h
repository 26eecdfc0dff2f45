#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/files.h"
#include "services/exchange.h"

namespace nv::sandbox {

/// Everything that players keep with the services: the demo account, its cloud list, the storage bucket and the sync
/// service's files. It lasts in one file, so another run finds it again.
class Cloud {
public:
    static constexpr const char* kBucket = "norvik-user-config";
    static constexpr const char* kFileHost = "files.norvik.test";
    static constexpr const char* kOperator = "sandbox";

    explicit Cloud(platform::Path stateFile);

    /// Made anew for each run.
    const std::string& operatorPassword() const { return operatorPassword_; }
    static std::string bucketHost();

    ServiceReply logIn(const ServiceRequest& request);

    ServiceReply getUserConfigList(const ServiceRequest& request);
    ServiceReply syncUserConfig(const ServiceRequest& request);
    ServiceReply delUserConfig(const ServiceRequest& request);
    /// Registers a legacy file that a page has had uploaded.
    ServiceReply createConfig(const ServiceRequest& request);

    ServiceReply storeObject(const ServiceRequest& request);
    ServiceReply fetchObject(const ServiceRequest& request);

    ServiceReply saveFile(const ServiceRequest& request);
    ServiceReply scanFiles(const ServiceRequest& request);
    ServiceReply fetchFile(const ServiceRequest& request);

private:
    bool isSignedIn(const ServiceRequest& request) const;
    /// Replaces the game's row with that id, or adds the row under a new id.
    void putRow(const std::string& game, int fid, platform::Json row);
    ServiceReply fetch(const char* shelf, const std::string& name) const;
    /// Saves the state, and gives the reply unless that fails.
    ServiceReply commit(ServiceReply reply) const;

    platform::Path stateFile_;
    platform::Json state_;
    std::string operatorPassword_;
};

}  // namespace nv::sandbox
