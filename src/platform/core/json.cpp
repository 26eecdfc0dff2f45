#include "platform/core/json.h"

#include <nlohmann/json.hpp>

#include "platform/core/text.h"

namespace nv::platform {
namespace {

/// Copying, comparing and writing a value recurse, so its depth must not be the sender's choice.
constexpr int kMaxDepth = 64;

/// The text with every array or object that lies too deep replaced by null.
std::string withoutDeepValues(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char character : text) {
        const bool opens = !inString && (character == '[' || character == '{');
        const bool closes = !inString && (character == ']' || character == '}');
        if (opens && ++depth == kMaxDepth + 1) {
            result += "null";
        }
        if (depth <= kMaxDepth) {
            result += character;
        }
        depth -= closes ? 1 : 0;
        inString = inString != (character == '"' && !escaped);
        escaped = inString && !escaped && character == '\\';
    }
    return result;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    Json value = Json::parse(withoutDeepValues(text), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return std::make_optional(std::move(value));
}

std::string toJsonText(const Json& value, JsonStyle style) {
    return value.dump(style == JsonStyle::Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

const Json& member(const Json& object, std::string_view name) {
    static const Json null;
    const auto found = object.find(name);
    return found == object.end() ? null : *found;
}

std::optional<std::string> textOf(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_number() ? std::optional(value.dump()) : std::nullopt;
}

std::optional<int> intOf(const Json& value) {
    if (value.is_number()) {
        return truncateToInt(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    return value.is_string() ? std::optional(intValue(value.get_ref<const std::string&>())) : std::nullopt;
}

}  // namespace nv::platform
