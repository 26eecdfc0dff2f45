#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Texts are UTF-8 everywhere. Nothing here depends on the game's locale.
namespace nv::platform {

/// Whether bytes from outside are well-formed text.
bool isUtf8(std::string_view bytes);

/// The length as a player's limits count it, in UTF-16 units.
std::size_t utf16Length(std::string_view text);

/// The leading integer after any white space, clamped to int; 0 when there is none.
int intValue(std::string_view text);

/// The leading decimal number after any white space; 0 when there is none. Always finite.
double doubleValue(std::string_view text);

/// Truncates towards zero and clamps to int; NaN gives 0.
int truncateToInt(double value);

/// Every piece between separators, empty ones included.
std::vector<std::string> split(std::string_view text, std::string_view separator);

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);
std::string_view trimmed(std::string_view text);

/// Changes ASCII letters only.
std::string lowercased(std::string_view text);

}  // namespace nv::platform
