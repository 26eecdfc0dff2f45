#pragma once

#include <optional>
#include <string>

namespace nv::platform {

/// This game's secrets in the desktop's secret service. The service is asynchronous, so a secret is read ahead and
/// answered from memory. Without a service a secret lasts for the run and never reaches a file.
class CredentialStore {
public:
    /// Starts fetching the stored secret. A value set in the meantime wins.
    static void readAhead(const std::string& key);

    static std::optional<std::string> secret(const std::string& key);
    static void setSecret(const std::string& key, const std::string& value);
    static void removeSecret(const std::string& key);
};

}  // namespace nv::platform
