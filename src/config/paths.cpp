#include "config/paths.h"

#include "platform/core/environment.h"
#include "platform/core/text.h"

namespace nv {

platform::Path configFolder() {
    return platform::documentsDirectory() / "cfg";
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
