#pragma once

#include <optional>
#include <string>

#include "platform/core/files.h"

/// Which game and machine the library runs in.
namespace nv::platform {

struct HostInfo {
    /// The game's reversed organization domain and application name, safe as a folder name.
    std::string bundleIdentifier;
    std::string name;
    std::string displayName;
    std::string shortVersion;
    std::string bundleVersion;
    /// Where everything stored for this game lives.
    Path home;
};

/// Read from the game on first use, so not before it has shown its window.
const HostInfo& hostInfo();

/// "Documents" in the game's home. It exists after this call, if it can be made.
Path documentsDirectory();

/// NVKeymappingHelper.bundle, beside the library.
Path resourceBundleDirectory();

/// One of our own programs, in the "bin" folder next to the library's.
Path helperProgram(const std::string& name);

struct DeviceInfo {
    std::string name;
    std::string model;
    /// The hardware's identifier, such as "x86_64".
    std::string machine;
    std::string systemName;
    /// The dotted level of the platform layer, which the version-dependent behaviour tests.
    std::string systemVersion;
    /// Such as "zh-CN".
    std::string language;
    /// A UUID that is stable on this machine and reveals nothing of it.
    std::string identifierForVendor;
};

const DeviceInfo& deviceInfo();

bool isSystemAtLeast(int major, int minor = 0);

/// What the sandbox and the tests put in place of the real answers.
struct EnvironmentOverrides {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> version;
    std::optional<Path> home;
    std::optional<std::string> systemVersion;
};

void overrideEnvironment(const EnvironmentOverrides& overrides);

}  // namespace nv::platform
