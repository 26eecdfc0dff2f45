#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/http/url.h"

namespace nv::platform {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::map<std::string, std::string>;

/// One file of a multipart form.
struct FormFile {
    std::string field;
    std::string fileName;
    std::string mediaType;
    std::string bytes;
};

struct HttpRequest {
    static constexpr double kDefaultTimeout = 60;
    static constexpr std::size_t kDefaultMaxReplySize = std::size_t{16} << 20;

    HttpMethod method = HttpMethod::Get;
    /// Only http and https are served, here and in redirects.
    std::string url;
    HttpHeaders headers;
    std::string body;
    /// The longest silence, in seconds on the run loop's clock.
    double timeout = kDefaultTimeout;
    std::size_t maxReplySize = kDefaultMaxReplySize;
    /// When set, the request and each of its redirects reach the player's own network (any address that is not on
    /// the public internet, see isLocalNetworkAddress) only at these origins, each its scheme, host and port, and fail
    /// as a network error does at any other. This is judged by the address that the host resolves to, and the
    /// connection goes to that address.
    std::optional<std::vector<std::string>> localNetworkOrigins;

    /// A POST of a URL-encoded form.
    static HttpRequest form(std::string url, const FormFields& fields);
    /// A POST of a multipart form: the fields, then the files.
    static HttpRequest multipart(std::string url, const FormFields& fields, const std::vector<FormFile>& files);
};

struct HttpError {
    /// NoAddress: the request has no address at all and was never sent, as a request to a service that the
    /// deployment leaves out.
    enum class Kind { NoAddress, BadAddress, Network, Certificate, TimedOut, TooLarge, Cancelled };

    Kind kind = Kind::Network;
    std::string description;
};

/// Either an error, or a whole reply of any status.
struct HttpResult {
    std::optional<HttpError> error;
    int status = 0;
    /// The content type in lower case, without its parameters.
    std::string mediaType;
    std::string body;

    /// A reply arrived, and its status is from 200 to 299.
    bool isSuccess() const { return !error && status / 100 == 2; }
};

/// Of the upload for a POST, of the download for a GET. The total is -1 while it is unknown.
struct HttpProgress {
    std::int64_t completed = 0;
    std::int64_t total = -1;
};

using HttpCompletion = std::function<void(const HttpResult&)>;
using HttpProgressHandler = std::function<void(HttpProgress)>;

class HttpTransfer;

/// A handle on a request. The request goes on without it.
class HttpTask {
public:
    HttpTask() = default;
    explicit HttpTask(HttpTransfer* transfer);

    /// Stops a request that is under way. Its completion gets the error Cancelled.
    void cancel() const;

private:
    Weak<HttpTransfer> transfer_;
};

/// A request with an empty address goes nowhere: it fails with NoAddress.
inline bool hasAddress(std::string_view url) {
    return !url.empty();
}

/// Starts the request. The completion runs once, on a later turn; guard it if it captures an object. Certificates are
/// always checked, and a redirect never leads from https to http, nor a body to another scheme, host or port.
HttpTask sendHttpRequest(const HttpRequest& request, HttpCompletion completion, HttpProgressHandler progress = {});

/// Whether a request still waits for the network, so that virtual time can wait for it too. One that has been silent
/// for some seconds of real time no longer counts: it is left to time out.
bool hasHttpRequestsUnderWay();

}  // namespace nv::platform
