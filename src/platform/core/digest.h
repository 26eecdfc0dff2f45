#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Identifiers, hashes and encodings.
namespace nv::platform {

/// A random UUID in upper case, with dashes.
std::string makeUuid();

/// Digests are lower-case hexadecimal.
std::string sha256(std::string_view bytes);
std::string hmacSha256(std::string_view key, std::string_view message);

std::string toBase64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace nv::platform
