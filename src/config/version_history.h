#pragma once

#include <string_view>

#include "config/settings_file.h"

namespace nv {

/// The versions of the game under which the library has run.
class VersionHistory {
public:
    explicit VersionHistory(SettingsFile& file) : file_(file) {}

    /// Records the running version.
    void initLocalVersion();

    /// Whether this is a version that has never run here, so that an upgrade to it can be offered.
    bool checkUpdate(std::string_view version) const;

private:
    SettingsFile& file_;
};

}  // namespace nv
