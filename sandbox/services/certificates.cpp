#include "services/certificates.h"

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace nv::sandbox {
namespace {

constexpr long kSecondsPerDay = 24 * 60 * 60;
constexpr long kDaysValid = 90;

using Extensions = std::vector<std::pair<int, std::string>>;

void require(bool done) {
    if (!done) {
        throw std::runtime_error("cannot make a certificate for the local services");
    }
}

/// Signed by the issuer, or by itself when there is none.
ServerIdentity issue(const std::string& name, long serial, const Extensions& extensions, const ServerIdentity* issuer) {
    ServerIdentity identity{{EVP_EC_gen("P-256"), EVP_PKEY_free}, {X509_new(), X509_free}};
    require(identity.key && identity.certificate);
    const ServerIdentity& signer = issuer ? *issuer : identity;

    X509* certificate = identity.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kSecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kDaysValid * kSecondsPerDay);
    X509_set_pubkey(certificate, identity.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));

    X509V3_CTX context{};
    X509V3_set_ctx(&context, signer.certificate.get(), certificate, nullptr, nullptr, 0);
    for (const auto& [id, value] : extensions) {
        const std::shared_ptr<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()),
                                                        X509_EXTENSION_free);
        require(extension && X509_add_ext(certificate, extension.get(), -1));
    }
    require(X509_sign(certificate, signer.key.get(), EVP_sha256()) > 0);
    return identity;
}

std::string toPem(X509* certificate) {
    const std::shared_ptr<BIO> memory(BIO_new(BIO_s_mem()), BIO_free);
    require(memory && PEM_write_bio_X509(memory.get(), certificate));
    char* text = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &text);
    return {text, static_cast<std::size_t>(length)};
}

}  // namespace

ServerIdentity ServerIdentity::make(const std::string& hostName) {
    const ServerIdentity root =
        issue("Sandbox root", 1, {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}},
              nullptr);
    ServerIdentity server =
        issue(hostName, 2, {{NID_subject_alt_name, "DNS:" + hostName}, {NID_ext_key_usage, "serverAuth"}}, &root);
    server.trustRoot = toPem(root.certificate.get());
    return server;
}

}  // namespace nv::sandbox
