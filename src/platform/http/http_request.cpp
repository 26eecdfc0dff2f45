#include <fmt/core.h>

#include "platform/core/digest.h"
#include "platform/core/text.h"
#include "platform/http/http_client.h"

namespace nv::platform {
namespace {

/// Keeps a name from ending its quoted string or its header line.
std::string escapeInHeader(std::string_view text) {
    return replaceAll(replaceAll(replaceAll(text, "\"", "%22"), "\r", "%0D"), "\n", "%0A");
}

}  // namespace

HttpRequest HttpRequest::form(std::string url, const FormFields& fields) {
    return {.method = HttpMethod::Post,
            .url = std::move(url),
            .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
            .body = encodeForm(fields)};
}

HttpRequest HttpRequest::multipart(std::string url, const FormFields& fields, const std::vector<FormFile>& files) {
    const std::string boundary = "Boundary-" + makeUuid();
    const auto partHead = [&](std::string_view name) {
        return fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"", boundary, escapeInHeader(name));
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        body += fmt::format("{}\r\n\r\n{}\r\n", partHead(name), value);
    }
    for (const FormFile& file : files) {
        body += fmt::format("{}; filename=\"{}\"\r\nContent-Type: {}\r\n\r\n{}\r\n", partHead(file.field),
                            escapeInHeader(file.fileName), escapeInHeader(file.mediaType), file.bytes);
    }
    body += fmt::format("--{}--\r\n", boundary);
    return {.method = HttpMethod::Post,
            .url = std::move(url),
            .headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}},
            .body = std::move(body)};
}

}  // namespace nv::platform
