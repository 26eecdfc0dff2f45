#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

/// The stored file's public address, or the reason why the file was not stored.
struct StorageResult {
    std::optional<std::string> url;
    std::string error;
    /// The deployment names no storage service, so nothing was sent; see logFailure.
    bool isUnaddressed = false;
};

/// Stores the bytes in the bucket of the players' configurations under the save key, which begins with a slash.
/// The form is signed with the deployment's operator password, which itself is never sent. The completion runs
/// exactly once, on a later turn.
void uploadToCloudStorage(std::string_view bytes, const std::string& saveKey,
                          std::function<void(const StorageResult&)> completion);

}  // namespace nv
