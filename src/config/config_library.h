#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/cloud_sync_row.h"
#include "config/file_store.h"
#include "config/settings_file.h"

namespace nv {

/// The player's working and saved configurations, in the file store's local list.
///
/// Every change rewrites local.nvc and returns whether the file was written. After a failure the change still holds
/// for the run. Nothing here reloads the engine.
class ConfigLibrary {
public:
    /// `kind` is followed as it changes.
    ConfigLibrary(NVCFGIOCenter& store, SettingsFile& settings, const ControllerKind& kind)
        : store_(store), settings_(settings), kind_(kind) {}

    /// The current kind's working configuration, or null. Valid until the next change.
    const NVCFGEntity* getCurrentNVC() const;

    /// The current kind's saved configurations. For the gamepad they are followed by a placeholder (`old`) for each
    /// legacy file whose title none of them bears.
    std::vector<NVCFGEntity> savedConfigurations() const;

    /// The first saved configuration of the kind with this title, or null. Valid until the next change.
    const NVCFGEntity* findSaved(std::string_view title, ControllerKind kind) const;

    /// Whether the current kind has a saved configuration with this title.
    bool checkNVCExist(std::string_view title) const { return findSaved(title, kind_) != nullptr; }

    /// Whether the working configurations hold an edit that is saved under no name.
    bool hasUnsavedEdit() const;

    /// False until the player first applies, imports or saves; so long the cloud defaults may replace the working ones.
    bool getCfgModifyState() const;

    /// Makes it the working configuration, as an unsaved edit.
    [[nodiscard]] bool doApplyNVC(NVCFGEntity entity);

    /// Makes it the working configuration.
    [[nodiscard]] bool doImportNVC(NVCFGEntity entity);

    /// Makes it the working configuration and saves it under its title, over a saved one of that title.
    [[nodiscard]] bool doSaveAsNVC(NVCFGEntity entity);

    /// Retitles the entry at that index of savedConfigurations(), and nothing else. False when it is no stored one.
    [[nodiscard]] bool renameSaved(std::size_t index, std::string title);

    /// Stores a downloaded configuration among the saved ones of the version's kind.
    [[nodiscard]] bool doSaveToLocal(NVCFGEntity entity, ConfigVersion version);

    /// Deletes the saved configurations and legacy files that the rows name. Also false when a legacy file stays.
    [[nodiscard]] bool doDeleteLocal(const std::vector<NVCFGCloudSync>& rows);

    /// Writes a cached list back to its file. A list without any configuration needs no write and counts as written.
    [[nodiscard]] bool saveCacheNVC(ConfigFile type);

private:
    NVCFGEntityList& localList();
    void setWorking(NVCFGEntity entity, ModifyState state);
    bool doDeleteLocalByTitle(std::string_view title, ConfigVersion version);
    bool write(ConfigFile type, const NVCFGEntityList& list);
    bool writeLocal() { return write(ConfigFile::Local, localList()); }

    NVCFGIOCenter& store_;
    SettingsFile& settings_;
    const ControllerKind& kind_;
};

}  // namespace nv
