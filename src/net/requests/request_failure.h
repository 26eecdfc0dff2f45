#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/log.h"
#include "platform/http/http_client.h"

namespace nv {

/// Why a request brought no reply.
struct RequestFailure {
    std::string error;
    /// The request had no address and was never sent: the deployment leaves its service out.
    bool isUnaddressed = false;

    static RequestFailure of(const platform::HttpError& error) {
        return {.error = error.description, .isUnaddressed = error.kind == platform::HttpError::Kind::NoAddress};
    }
};

/// A deployment leaves a service without an address on purpose, so a request to one fails without a word in the log.
/// This is the one place that keeps such a request out of it: the line is logged only for a request that had an
/// address. `failure` is anything that says `isUnaddressed`: a RequestFailure, TransferResult or StorageResult.
template <typename Failure, typename... Arguments>
void logFailure(const Failure& failure, fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    if (!failure.isUnaddressed) {
        platform::log(format, std::forward<Arguments>(arguments)...);
    }
}

/// The same for a line about a request to that address, before it is sent.
template <typename... Arguments>
void logRequest(std::string_view url, fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    logFailure(RequestFailure{.isUnaddressed = !platform::hasAddress(url)}, format,
               std::forward<Arguments>(arguments)...);
}

}  // namespace nv
