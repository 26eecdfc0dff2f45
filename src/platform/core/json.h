#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

/// JSON that is safe on outside input. Sources that look inside a value include <nlohmann/json.hpp>.
namespace nv::platform {

using Json = nlohmann::json;

/// Nothing for a text that is not JSON. Arrays and objects nested deeper than any real document, and numbers that no
/// double holds, such as 1e999, read as null.
std::optional<Json> parseJson(std::string_view text);

enum class JsonStyle { Compact, Indented };

/// Bytes that are not UTF-8 are replaced.
std::string toJsonText(const Json& value, JsonStyle style = JsonStyle::Compact);

/// The named member, or a null value when it is absent or `object` is no object.
const Json& member(const Json& object, std::string_view name);

/// A string as it is and a number as its decimal text; nothing for any other type.
std::optional<std::string> textOf(const Json& value);

/// A number truncated and clamped to int, a boolean as 0 or 1, a string as intValue reads it; else nothing.
std::optional<int> intOf(const Json& value);

}  // namespace nv::platform
