#pragma once

#include "config/records.h"
#include "hub/overlay/key_icons.h"
#include "hub/overlay/message_host.h"
#include "hub/touches/mapping_driver.h"
#include "platform/core/files.h"

namespace nv {

/// Where a configuration becomes the one that is played. Every change is stored, then loaded into the engine and the
/// key icons; when the local file cannot be written the player is told, and the change holds for this run.
class ConfigurationApplier {
public:
    ConfigurationApplier(MappingDriver& mapping, KeyIcons& icons, MessageHost& messages)
        : mapping_(mapping), icons_(icons), messages_(messages) {}

    /// Without a working configuration the engine keeps what it has.
    void reloadCurrentNVC();

    /// Imports a saved configuration, or the legacy file that a placeholder stands for, and says how it went.
    void importConfiguration(const NVCFGEntity& entity);

    /// Applies a downloaded legacy file, converted for the current kind of controller.
    void importYunConfig(const platform::Path& path);

    /// Takes a downloaded file as the cloud list. Its defaults are played until the player first makes a choice.
    void loadCloudNVC(const platform::Path& path);

    /// Takes the result of a change to the library, tells the player of a failure, and returns that result.
    bool checkWritten(bool written);

private:
    void finishImport(bool written);

    MappingDriver& mapping_;
    KeyIcons& icons_;
    MessageHost& messages_;
};

}  // namespace nv
