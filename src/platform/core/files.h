#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// File access that never throws. Changes that fail are logged.
namespace nv::platform {

using Path = std::filesystem::path;

bool fileExists(const Path& path);
bool isDirectory(const Path& path);

/// The bytes of a regular file; nothing when it is missing or unreadable.
std::optional<std::string> readFile(const Path& path);

/// Replaces the file in one step and flushes it to the disk: a crash or a failure leaves the old content whole.
/// The folder must exist.
[[nodiscard]] bool writeFile(const Path& path, std::string_view bytes);

/// Whether the new content may take the place of the file at the path, which has its symbolic links resolved.
using Placement = std::function<bool(const Path& target)>;

/// The same, but the content goes nowhere that `mayPlace` refuses. It judges the target once the content is ready,
/// just before it takes its place; a file that comes into being under that name meanwhile is not replaced; and a new
/// file that is refused once it is there, as one whose name reaches a file that is refused, is removed again.
[[nodiscard]] bool writeFile(const Path& path, std::string_view bytes, const Placement& mayPlace);

/// True when the folder exists afterwards.
bool createDirectories(const Path& path);

/// True when the file is gone afterwards, also when it never existed.
bool removeFile(const Path& path);

/// Fails rather than replace a file at the destination.
[[nodiscard]] bool moveFile(const Path& from, const Path& to);

/// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> listDirectory(const Path& path);

/// True for a name that cannot leave its folder: not empty, "." or "..", and without a slash or a NUL.
bool isPlainFileName(std::string_view name);

}  // namespace nv::platform
