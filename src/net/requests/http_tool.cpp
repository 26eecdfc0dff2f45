#include "net/requests/http_tool.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/http/http_client.h"

namespace nv {
namespace {

using platform::Json;

constexpr double kPostTimeout = 10;

void send(platform::HttpRequest request, NVHttpTool::Success success, NVHttpTool::Failure failure) {
    request.url = platform::escapeUrl(request.url);
    platform::sendHttpRequest(
        request, [success = std::move(success), failure = std::move(failure)](const platform::HttpResult& result) {
            if (result.error && failure) {
                failure(RequestFailure::of(*result.error));
            } else if (!result.error && success) {
                success(decodeReply(result.body));
            }
        });
}

}  // namespace

void NVHttpTool::postWithPath(const std::string& url, const FormFields& params, Success success, Failure failure) {
    auto request = platform::HttpRequest::form(url, params);
    request.timeout = kPostTimeout;
    send(std::move(request), std::move(success), std::move(failure));
}

void NVHttpTool::getWithPath(const std::string& url, Success success, Failure failure) {
    send({.url = url}, std::move(success), std::move(failure));
}

void NVHttpTool::postData(const std::string& value, const std::string& key, const std::string& url) {
    postWithPath(url, {{key, value}}, [value](const Json& reply) {
        if (isSuccessReply(reply)) {
            platform::log("{}____success", value);
        }
    });
}

Json NVHttpTool::jsonString2Object(std::string_view text) {
    Json value = decodeReply(text);
    if (value.is_null()) {
        platform::log("-------json解析失败：not a JSON object or array");
    }
    return value;
}

Json decodeReply(std::string_view body) {
    auto value = platform::parseJson(body);
    return value && value->is_structured() ? std::move(*value) : Json();
}

int errorCodeOf(const Json& reply) {
    return platform::intOf(platform::member(reply, "err")).value_or(0);
}

bool isSuccessReply(const Json& reply) {
    return reply.is_object() && errorCodeOf(reply) == 0;
}

std::string stringOf(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string stringMember(const Json& object, std::string_view name) {
    return stringOf(platform::member(object, name));
}

}  // namespace nv
