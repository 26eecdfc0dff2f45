#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/files.h"

/// Pages name files, but only ever reach those in the configuration folder. To them "~" is the game's home.
namespace nv {

/// What a page does with a file. It may read any file in the folder, but neither replace nor delete one that the
/// product keeps for itself. A file to be replaced is refused at once where it is one of those; a deletion and every
/// write are judged again when they happen (removeUnlessOwn, Requester::Page), by the file that the name reaches then.
enum class FileUse { Read, Replace, Delete };

/// The file of that name directly in the folder; nothing for a name that is not a plain file name, or is not the
/// page's to use so.
std::optional<platform::Path> configFileNamed(std::string_view name, FileUse use);

/// The full path; nothing unless it lies inside the folder, at any depth, has no ".." component and is the page's to
/// use so.
std::optional<platform::Path> configFileAt(std::string_view pagePath, FileUse use);

/// The path of a file in the game's home, beginning with "~".
std::string pagePathOf(const platform::Path& path);

}  // namespace nv
