#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json.h"

/// Property lists as JSON values: dictionaries, arrays, strings, numbers and booleans. Dates and data read as null.
namespace nv::platform {

/// Reads the XML or the binary form.
std::optional<Json> parsePropertyList(std::string_view bytes);

/// A binary keyed archive with the value as its root object.
std::string makeKeyedArchive(const Json& root);

std::optional<Json> parseKeyedArchive(std::string_view bytes);

}  // namespace nv::platform
