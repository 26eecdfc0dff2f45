#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/files.h"

namespace nv {

/// One request whose reply is wanted as raw bytes.
struct NVHttpRequest {
    enum class Type { Get, Post };

    Type requestType = Type::Get;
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
};

/// Sends file transfers. The completion runs exactly once, on a later turn; a status outside 200-299 is an error.
class NVHttpManager {
public:
    using Completion = std::function<void(const TransferResult& result)>;

    /// Waits 30 s. A body of another media type than those that our services give to files is an error.
    static void queryDataWithRequest(const NVHttpRequest& request, Completion completion);

    /// Posts a multipart form whose only part is named "file". A file that cannot be read is an error.
    static void uploadWithRequest(const NVHttpRequest& request, Completion completion);

    /// Fetches the address and replaces the file in one step. After any failure the old file is still whole, and the
    /// result has no bytes.
    static void downloadToFile(const std::string& url, const platform::Path& path, Completion completion);
};

}  // namespace nv
