#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/requests/request_failure.h"
#include "platform/core/files.h"
#include "platform/http/http_client.h"

namespace nv {

/// On whose behalf a transfer runs. A page's reaches the player's own network only at the deployment's hosts, and
/// never replaces one of the product's own files.
enum class Requester { Product, Page };

/// One request whose reply is wanted as raw bytes.
struct NVHttpRequest {
    Requester requester = Requester::Product;
    platform::HttpMethod requestType = platform::HttpMethod::Get;
    /// Scheme, host, path and query.
    std::string requestURLString;

    /// The one part of an upload.
    platform::Path uploadFilePath;
    std::string uploadFileName;
    std::string uploadMimeType;
};

/// The reply's bytes, or the reason why there are none.
struct TransferResult {
    std::optional<std::string> bytes;
    std::string error;
    /// The request had no address and was never sent; see logFailure.
    bool isUnaddressed = false;

    /// A status outside 200-299 is an error.
    static TransferResult of(const platform::HttpResult& result);

    /// Replaces the file by the bytes, if there are any, in one step. A failure to write is an error, and so is, for a
    /// page, a file that the product keeps for itself.
    [[nodiscard]] TransferResult storedAt(const platform::Path& path, Requester requester = Requester::Product) const;
};

/// Sends file transfers. The completion runs exactly once, on a later turn.
class NVHttpManager {
public:
    using Completion = std::function<void(const TransferResult& result)>;

    /// Waits 30 s. A body of another media type than those that our services give to files is an error.
    static void queryDataWithRequest(const NVHttpRequest& request, Completion completion);

    /// Posts a multipart form whose only part is named "file". A file that cannot be read is an error.
    static void uploadWithRequest(const NVHttpRequest& request, platform::HttpProgressHandler progress,
                                  Completion completion);

    /// Fetches the address and replaces the file in one step. After any failure the old file is still whole, and the
    /// result has no bytes.
    static void downloadToFile(const NVHttpRequest& request, const platform::Path& path, Completion completion);
};

}  // namespace nv
