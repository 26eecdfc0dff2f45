#pragma once

#include <map>
#include <string>

namespace nv::platform {

/// How the sandbox and the tests bring the HTTP client and the web views to local servers.
struct NetworkOverrides {
    /// A PEM certificate that is trusted beside the system's.
    std::string trustRoot;

    /// From a host name to the "address:port" that serves it, whatever port an address names. The Host header and
    /// the certificate check keep the name.
    std::map<std::string, std::string> hostAliases;

    /// When not empty, the HTTP client counts its requests in this header field. Requests race one another, so
    /// only this tells a server in which order they were made.
    std::string sequenceHeader;
};

/// Call it before the first request or page load.
void overrideNetwork(NetworkOverrides overrides);
const NetworkOverrides& networkOverrides();

}  // namespace nv::platform
