#include "net/requests/http_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "config/paths.h"
#include "host/deployment.h"
#include "platform/core/run_loop.h"
#include "platform/http/http_client.h"

namespace nv {
namespace {

using platform::HttpResult;

constexpr double kQueryTimeout = 30;

constexpr std::array<std::string_view, 7> kResponseSet{
    "application/x-www-form-urlencoded", "text/html", "text/json", "text/javascript", "text/plain",
    "application/octet-stream",          "text/xml",
};

}  // namespace

TransferResult TransferResult::of(const HttpResult& result) {
    if (result.isSuccess()) {
        return {.bytes = result.body};
    }
    if (result.error) {
        const RequestFailure failure = RequestFailure::of(*result.error);
        return {.error = failure.error, .isUnaddressed = failure.isUnaddressed};
    }
    return {.error = "HTTP status " + std::to_string(result.status)};
}

TransferResult TransferResult::storedAt(const platform::Path& path, Requester requester) const {
    using Writer = bool (*)(const platform::Path&, std::string_view);
    const Writer write = requester == Requester::Page ? Writer{writeUnlessOwn} : Writer{platform::writeFile};
    if (bytes && !write(path, *bytes)) {
        return {.error = "the file cannot be written"};
    }
    return *this;
}

void NVHttpManager::queryDataWithRequest(const NVHttpRequest& request, Completion completion) {
    const platform::HttpRequest query{
        .method = request.requestType,
        .url = request.requestURLString,
        .headers = {{"Content-Type", "application/x-www-form-urlencoded;charset=utf-8"}},
        .timeout = kQueryTimeout,
        .localNetworkOrigins =
            request.requester == Requester::Page ? std::optional(deployment().origins()) : std::nullopt,
    };
    platform::sendHttpRequest(query, [completion = std::move(completion)](const HttpResult& result) {
        if (result.isSuccess() && !result.body.empty() && std::ranges::count(kResponseSet, result.mediaType) == 0) {
            completion({.error = "unacceptable content type " + result.mediaType});
        } else {
            completion(TransferResult::of(result));
        }
    });
}

void NVHttpManager::uploadWithRequest(const NVHttpRequest& request, platform::HttpProgressHandler progress,
                                      Completion completion) {
    const auto bytes = platform::readFile(request.uploadFilePath);
    if (!bytes) {
        platform::post([completion = std::move(completion)] { completion({.error = "the file cannot be read"}); });
        return;
    }
    platform::sendHttpRequest(
        platform::HttpRequest::multipart(request.requestURLString, {},
                                         {{"file", request.uploadFileName, request.uploadMimeType, *bytes}}),
        [completion = std::move(completion)](const HttpResult& result) { completion(TransferResult::of(result)); },
        std::move(progress));
}

void NVHttpManager::downloadToFile(const NVHttpRequest& request, const platform::Path& path, Completion completion) {
    queryDataWithRequest(request, [path, requester = request.requester, completion = std::move(completion)](
                                      const auto& result) { completion(result.storedAt(path, requester)); });
}

}  // namespace nv
