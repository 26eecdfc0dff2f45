#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/files.h"

/// Where the configurations live in the game's home.
namespace nv {

inline constexpr std::string_view kLegacyExtension = ".plist";

/// Documents/cfg: local.nvc, cloud.nvc and the legacy files.
platform::Path configFolder();

/// Documents/tmp: files on their way to or from the cloud.
platform::Path scratchFolder();

/// The legacy file of this name, given with or without its extension. Nothing when it is not a plain file name.
std::optional<platform::Path> legacyFilePath(std::string_view name);

/// A legacy configuration's title: its file name with every ".plist" removed.
std::string legacyTitle(std::string_view fileName);

}  // namespace nv
