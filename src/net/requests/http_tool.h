#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/requests/request_failure.h"
#include "platform/core/json.h"
#include "platform/http/url.h"

namespace nv {

using platform::FormFields;

/// Requests whose reply is JSON. They are never retried and cannot be cancelled. At most one callback runs, on a later
/// turn, so one that captures `this` is wrapped in Tracked::guard. Either callback may be empty.
class NVHttpTool {
public:
    /// Runs for any reply, whatever its status. The value is an object, an array, or null for every other body.
    using Success = std::function<void(const platform::Json& reply)>;
    /// Runs when no reply arrived.
    using Failure = std::function<void(const RequestFailure& failure)>;

    /// Posts a URL-encoded form and waits 10 s. Characters that may not stand in an address are escaped.
    static void postWithPath(const std::string& url, const FormFields& params, Success success = {},
                             Failure failure = {});

    /// Waits 60 s.
    static void getWithPath(const std::string& url, Success success, Failure failure = {});

    /// Posts the one pair and forgets about it.
    static void postData(const std::string& value, const std::string& key, const std::string& url);

    /// An object or an array; null, and a log line, for any other text.
    static platform::Json jsonString2Object(std::string_view text);
};

/// The object or array in the body; null for any other body.
platform::Json decodeReply(std::string_view body);

/// The "err" member of a service's reply; 0 when there is none.
int errorCodeOf(const platform::Json& reply);

/// True for an object whose error code is 0.
bool isSuccessReply(const platform::Json& reply);

/// Both give the empty text for anything but a string.
std::string stringOf(const platform::Json& value);
std::string stringMember(const platform::Json& object, std::string_view name);

}  // namespace nv
