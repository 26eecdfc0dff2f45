#include "services/exchange.h"

#include <nlohmann/json.hpp>

namespace nv::sandbox {

using platform::intOf;
using platform::Json;
using platform::member;
using platform::textOf;

std::string ServiceRequest::field(const std::string& name) const {
    return fields.contains(name) ? fields.at(name) : std::string();
}

std::string ServiceRequest::header(const std::string& name) const {
    return headers.contains(name) ? headers.at(name) : std::string();
}

ServiceReply ServiceReply::json(const Json& value, int status) {
    return {.status = status, .body = platform::toJsonText(value)};
}

ServiceReply ServiceReply::code(int err, int status) {
    return json({{"err", err}}, status);
}

ServiceReply ServiceReply::file(std::string bytes) {
    return {.body = std::move(bytes), .mediaType = "application/octet-stream"};
}

ServiceReply ServiceReply::notFound() {
    return {.status = 404, .body = "Not found", .mediaType = "text/plain"};
}

CannedReply CannedReply::fromJson(const Json& value) {
    ServiceReply reply;
    reply.status = intOf(member(value, "status")).value_or(reply.status);
    reply.mediaType = textOf(member(value, "type")).value_or(reply.mediaType);
    const Json& body = member(value, "body");
    reply.body = body.is_structured() ? platform::toJsonText(body) : textOf(body).value_or("");
    const Json& delivery = member(value, "delivery");
    if (delivery == "broken") {
        reply.delivery = ServiceReply::Delivery::Broken;
    } else if (delivery == "never") {
        reply.delivery = ServiceReply::Delivery::Never;
    }
    return {.path = textOf(member(value, "path")).value_or(""),
            .action = textOf(member(value, "action")).value_or(""),
            .reply = std::move(reply),
            .times = intOf(member(value, "times")).value_or(0)};
}

}  // namespace nv::sandbox
