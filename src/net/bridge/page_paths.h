#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/files.h"

/// Pages name files, but only ever reach those in the configuration folder. To them "~" is the game's home.
namespace nv {

/// The file of that name directly in the folder; nothing for a name that is not a plain file name.
std::optional<platform::Path> configFileNamed(std::string_view name);

/// The full path; nothing unless it lies inside the folder, at any depth, and has no ".." component.
std::optional<platform::Path> configFileAt(std::string_view pagePath);

/// The path of a file in the game's home, beginning with "~".
std::string pagePathOf(const platform::Path& path);

}  // namespace nv
