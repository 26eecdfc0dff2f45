#include "net/storage/cloud_storage.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "host/deployment.h"
#include "net/requests/http_manager.h"
#include "net/requests/http_tool.h"
#include "platform/core/dates.h"
#include "platform/core/digest.h"
#include "platform/core/run_loop.h"

namespace nv {
namespace {

constexpr std::int64_t kPolicyLifetime = 30 * 60;

/// The policy binds the signature to these bytes under this key for a short while, so a form that is overheard is good
/// for nothing else.
platform::HttpRequest signedForm(const StorageSettings& storage, std::string_view bytes, const std::string& saveKey) {
    const std::string policy = platform::toBase64(platform::toJsonText({
        {"bucket", storage.bucket},
        {"save-key", saveKey},
        {"expiration", static_cast<std::int64_t>(platform::unixTime()) + kPolicyLifetime},
        {"content-sha256", platform::sha256(bytes)},
    }));
    return platform::HttpRequest::multipart(storage.endpoint,
                                            {{"operator", storage.operatorName},
                                             {"policy", policy},
                                             {"signature", platform::hmacSha256(storage.password, policy)}},
                                            {{"file", "file", "application/octet-stream", std::string(bytes)}});
}

StorageResult readReply(const StorageSettings& storage, const TransferResult& result) {
    if (!result.bytes) {
        return {.error = result.error, .isUnaddressed = result.isUnaddressed};
    }
    const platform::Json reply = decodeReply(*result.bytes);
    const std::string path = stringMember(reply, "url");
    if (!isSuccessReply(reply) || !path.starts_with('/')) {
        return {.error = "the reply names no stored file"};
    }
    return {.url = "https://" + storage.bucketHost() + platform::escapeUrl(path)};
}

}  // namespace

void uploadToCloudStorage(std::string_view bytes, const std::string& saveKey,
                          std::function<void(const StorageResult&)> completion) {
    const StorageSettings& storage = deployment().storage;
    if (!storage.isSet()) {
        platform::post([completion = std::move(completion)] {
            completion({.error = "no storage service is set", .isUnaddressed = true});
        });
        return;
    }
    platform::sendHttpRequest(signedForm(storage, bytes, saveKey),
                              [completion = std::move(completion)](const platform::HttpResult& result) {
                                  completion(readReply(deployment().storage, TransferResult::of(result)));
                              });
}

}  // namespace nv
