#pragma once

#include <optional>
#include <string>

#include "config/controller_kind.h"

namespace nv {

/// What kind of configuration a cloud sync row stands for. The service can send any int.
enum class ConfigVersion { Legacy = 0, Gamepad = 1, KeyboardMouse = 2, Keypad = 3 };

constexpr ConfigVersion versionOf(ControllerKind kind) {
    return static_cast<ConfigVersion>(static_cast<int>(kind) + 1);
}

/// Nothing for a legacy file and for an unknown code.
constexpr std::optional<ControllerKind> kindOf(ConfigVersion version) {
    for (const ControllerKind kind : kControllerKinds) {
        if (versionOf(kind) == version) {
            return kind;
        }
    }
    return std::nullopt;
}

/// One row of the cloud sync panel's lists.
struct NVCFGCloudSync {
    /// The service's file id; 0 for a row that exists only on this machine.
    int fid = 0;
    std::string title{};
    /// Where a cloud row is downloaded from.
    std::string url{};
    ConfigVersion version = ConfigVersion::Gamepad;
    /// The service's time stamp of a cloud row.
    std::string timestick{};
    bool isChecked = false;

    bool operator==(const NVCFGCloudSync&) const = default;
};

}  // namespace nv
