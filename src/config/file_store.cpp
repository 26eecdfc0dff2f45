#include "config/file_store.h"

#include <nlohmann/json.hpp>

#include "config/config_json.h"
#include "config/paths.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"

namespace nv {
namespace {

using platform::Json;
using platform::Path;

/// Anything but an object means that the file is damaged.
Json readRoot(const Path& path) {
    return platform::parseJson(platform::readFile(path).value_or("")).value_or(Json());
}

bool writeList(const Path& path, NVCFGEntityList& list) {
    return platform::writeFile(path, platform::toJsonText(getWriteEntity(list), platform::JsonStyle::Indented));
}

/// Moves the file to the first free name of local.nvc.damaged-1, -2 ..., where its configurations can be rescued.
bool setAside(const Path& path) {
    if (!platform::fileExists(path)) {
        return true;
    }
    Path copy;
    int number = 0;
    do {
        copy = fmt::format("{}{}{}", path.string(), kDamagedSuffix, ++number);
    } while (platform::fileExists(copy));

    const bool moved = platform::moveFile(path, copy);
    if (moved) {
        platform::log("Kept the damaged configuration file as {}", copy.string());
    }
    return moved;
}

}  // namespace

NVCFGIOCenter& NVCFGIOCenter::sharedNVCFGIOCenter() {
    // The product keeps it to the end: the game may still send events while it exits.
    static platform::SharedInstance<NVCFGIOCenter> store;
    return store.get();
}

Path NVCFGIOCenter::pathOf(ConfigFile type) {
    return configFolder() / (type == ConfigFile::Local ? kLocalFileName : kCloudFileName);
}

std::optional<NVCFGEntityList> NVCFGIOCenter::readNVCByPath(const Path& path) {
    if (!platform::fileExists(path)) {
        return std::nullopt;
    }
    return getReadEntity(readRoot(path));
}

bool NVCFGIOCenter::writeNVCByPath(const Path& path, NVCFGEntityList data) {
    return writeList(path, data);
}

NVCFGEntityList* NVCFGIOCenter::readNVCByType(ConfigFile type) {
    const Path path = pathOf(type);
    if (!platform::fileExists(path)) {
        return nullptr;
    }
    const Json root = readRoot(path);
    if (type == ConfigFile::Local) {
        localIsDamaged_ = !root.is_object();
    }
    return &slot(type).emplace(getReadEntity(root));
}

bool NVCFGIOCenter::writeNVC(ConfigFile type, NVCFGEntityList data) {
    const Path path = pathOf(type);
    if (type == ConfigFile::Local && localIsDamaged_) {
        if (!setAside(path)) {
            return false;
        }
        localIsDamaged_ = false;
    }
    if (!writeList(path, data)) {
        return false;
    }
    slot(type) = std::move(data);
    return true;
}

NVCFGEntityList* NVCFGIOCenter::cache(ConfigFile type) {
    auto& list = slot(type);
    return list ? &*list : nullptr;
}

}  // namespace nv
