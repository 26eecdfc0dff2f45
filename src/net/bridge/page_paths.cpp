#include "net/bridge/page_paths.h"

#include <algorithm>

#include "config/paths.h"
#include "platform/core/environment.h"

namespace nv {

using platform::Path;

namespace {

std::optional<Path> usable(Path path, FileUse use) {
    if (use == FileUse::Replace && isOwnConfigFile(path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<Path> configFileNamed(std::string_view name, FileUse use) {
    if (!platform::isPlainFileName(name)) {
        return std::nullopt;
    }
    return usable(configFolder() / name, use);
}

std::optional<Path> configFileAt(std::string_view pagePath, FileUse use) {
    const bool inHome = pagePath.starts_with("~/");
    if (std::ranges::count(Path(pagePath), "..") > 0) {
        return std::nullopt;
    }
    const Path path = inHome ? platform::hostInfo().home / pagePath.substr(2) : Path(pagePath);
    const Path inside = path.lexically_normal().lexically_relative(configFolder().lexically_normal());
    const auto isPlain = [](const Path& component) { return platform::isPlainFileName(component.native()); };
    if (inside.empty() || !std::all_of(inside.begin(), inside.end(), isPlain)) {
        return std::nullopt;
    }
    return usable(configFolder() / inside, use);
}

std::string pagePathOf(const Path& path) {
    return ("~" / path.lexically_normal().lexically_relative(platform::hostInfo().home.lexically_normal())).string();
}

}  // namespace nv
