#pragma once

#include <optional>

#include "config/records.h"
#include "platform/core/files.h"

namespace nv {

enum class ConfigFile {
    /// local.nvc: the player's working and saved configurations.
    Local,
    /// cloud.nvc: the configurations that the service recommends for this game.
    Cloud,
};

/// Reads and writes configuration files, and holds the content of the two fixed ones. The caches are filled when the
/// preferences object is created. A pointer into a cache lasts until the next change of that cache.
class NVCFGIOCenter {
public:
    static NVCFGIOCenter& sharedNVCFGIOCenter();

    static platform::Path pathOf(ConfigFile type);

    /// Nothing when there is no such file. A damaged file reads as an empty list.
    static std::optional<NVCFGEntityList> readNVCByPath(const platform::Path& path);

    /// Replaces the file in one step.
    [[nodiscard]] static bool writeNVCByPath(const platform::Path& path, NVCFGEntityList data);

    /// Reads the file into its cache and returns that. Null, with the cache untouched, when there is no such file.
    NVCFGEntityList* readNVCByType(ConfigFile type);

    /// On success the list becomes the cache. A local file that was found damaged is first set aside.
    [[nodiscard]] bool writeNVC(ConfigFile type, NVCFGEntityList data);

    /// Null until the file has been read or written.
    NVCFGEntityList* cache(ConfigFile type);
    NVCFGEntityList* cacheLocalCFG() { return cache(ConfigFile::Local); }
    NVCFGEntityList* cacheCloudCFG() { return cache(ConfigFile::Cloud); }

    /// These write nothing.
    void setCacheLocalCFG(NVCFGEntityList list) { local_ = std::move(list); }
    void setCacheCloudCFG(NVCFGEntityList list) { cloud_ = std::move(list); }

private:
    std::optional<NVCFGEntityList>& slot(ConfigFile type) { return type == ConfigFile::Local ? local_ : cloud_; }

    std::optional<NVCFGEntityList> local_;
    std::optional<NVCFGEntityList> cloud_;
    bool localIsDamaged_ = false;
};

}  // namespace nv
