#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

namespace nv::sandbox {

/// A server's key and certificate under a root that is made for this one use. No key ever leaves memory.
struct ServerIdentity {
    std::shared_ptr<EVP_PKEY> key;
    std::shared_ptr<X509> certificate;
    /// The root certificate in PEM form.
    std::string trustRoot;

    /// Throws std::runtime_error when the keys cannot be made.
    static ServerIdentity make(const std::string& hostName);
};

}  // namespace nv::sandbox
