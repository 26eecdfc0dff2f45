#include "config/paths.h"

#include <algorithm>
#include <array>

#include "platform/core/environment.h"
#include "platform/core/text.h"

namespace nv {

platform::Path configFolder() {
    return platform::documentsDirectory() / "cfg";
}

bool isOwnConfigFile(const platform::Path& path) {
    if (path.lexically_normal().parent_path() != configFolder().lexically_normal()) {
        return false;
    }
    const std::string name = path.filename().string();
    return std::ranges::any_of(std::array{kLocalFileName, kCloudFileName}, [&name](std::string_view own) {
        return name == own || name.starts_with(std::string(own).append(kDamagedSuffix));
    });
}

platform::Path scratchFolder() {
    return platform::documentsDirectory() / "tmp";
}

std::optional<platform::Path> legacyFilePath(std::string_view name) {
    std::string fileName(name);
    if (!fileName.ends_with(kLegacyExtension)) {
        fileName += kLegacyExtension;
    }
    if (!platform::isPlainFileName(fileName)) {
        return std::nullopt;
    }
    return configFolder() / fileName;
}

std::string legacyTitle(std::string_view fileName) {
    return platform::replaceAll(fileName, kLegacyExtension, "");
}

}  // namespace nv
