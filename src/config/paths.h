#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/files.h"

/// Where the configurations live in the game's home.
namespace nv {

inline constexpr std::string_view kLegacyExtension = ".plist";

/// The product's own files in the configuration folder.
inline constexpr std::string_view kLocalFileName = "local.nvc";
inline constexpr std::string_view kCloudFileName = "cloud.nvc";
/// A damaged file is set aside under its name with this and a number: local.nvc.damaged-1.
inline constexpr std::string_view kDamagedSuffix = ".damaged-";

/// Documents/cfg: local.nvc, cloud.nvc and the legacy files.
platform::Path configFolder();

/// Whether the path leads to a file that the product keeps in the configuration folder for itself: local.nvc, cloud.nvc
/// or a damaged copy set aside beside them. Nothing that a page or the cloud asks for may replace or delete one. It is
/// judged by the file that the path reaches, not by its spelling, since a folder may ignore case or trailing dots, and
/// a hard or symbolic link gives a file a second name.
bool isOwnConfigFile(const platform::Path& path);

/// Replaces or creates the file as platform::writeFile does, but never where the product keeps one of its own files,
/// judged just before the new content takes its place.
[[nodiscard]] bool writeUnlessOwn(const platform::Path& path, std::string_view bytes);

/// Deletes the file unless it is one of the product's own. True when it is gone afterwards, also when it never existed.
[[nodiscard]] bool removeUnlessOwn(const platform::Path& path);

/// Documents/tmp: files on their way to or from the cloud.
platform::Path scratchFolder();

/// The legacy file of this name, given with or without its extension. Nothing when it is not a plain file name.
std::optional<platform::Path> legacyFilePath(std::string_view name);

/// A legacy configuration's title: its file name with every ".plist" removed.
std::string legacyTitle(std::string_view fileName);

}  // namespace nv
