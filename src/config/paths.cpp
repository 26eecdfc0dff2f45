#include "config/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/text.h"

namespace nv {

namespace {

/// One file, whatever names it has.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// The entry of that name and, where it is a symbolic link, the file that it leads to.
std::vector<FileIdentity> filesReachedBy(const platform::Path& path) {
    std::vector<FileIdentity> files;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        files.push_back({info.st_dev, info.st_ino});
    }
    if (::stat(path.c_str(), &info) == 0) {
        files.push_back({info.st_dev, info.st_ino});
    }
    return files;
}

/// The names under which the product keeps its files, spelt as it spells them.
bool isOwnFileName(std::string_view name) {
    return std::ranges::any_of(std::array{kLocalFileName, kCloudFileName}, [name](std::string_view own) {
        return name == own || name.starts_with(std::string(own).append(kDamagedSuffix));
    });
}

/// Every file that the product's own names reach in the folder now. A damaged copy is found by its stored name, which
/// the product gave it.
std::vector<FileIdentity> ownFiles() {
    const platform::Path folder = configFolder();
    std::vector<std::string> names = platform::listDirectory(folder);
    std::erase_if(names, [](const std::string& name) { return !isOwnFileName(name); });
    names.emplace_back(kLocalFileName);
    names.emplace_back(kCloudFileName);
    std::vector<FileIdentity> files;
    for (const std::string& name : names) {
        std::ranges::copy(filesReachedBy(folder / name), std::back_inserter(files));
    }
    return files;
}

}  // namespace

platform::Path configFolder() {
    return platform::documentsDirectory() / "cfg";
}

bool isOwnConfigFile(const platform::Path& path) {
    const bool isNamedSo = path.lexically_normal().parent_path() == configFolder().lexically_normal() &&
                           isOwnFileName(path.filename().string());
    if (isNamedSo) {
        return true;
    }
    const std::vector<FileIdentity> reached = filesReachedBy(path);
    return !reached.empty() && std::ranges::any_of(ownFiles(), [&reached](const FileIdentity& own) {
        return std::ranges::count(reached, own) > 0;
    });
}

bool writeUnlessOwn(const platform::Path& path, std::string_view bytes) {
    return platform::writeFile(path, bytes, [](const platform::Path& target) { return !isOwnConfigFile(target); });
}

bool removeUnlessOwn(const platform::Path& path) {
    if (isOwnConfigFile(path)) {
        platform::log("{} is kept: it is one of the product's own files", path.string());
        return false;
    }
    return platform::removeFile(path);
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
