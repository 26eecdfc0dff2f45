#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/controller_kind.h"
#include "platform/core/geometry.h"

namespace nv::sandbox {

/// The command line of nv-sandbox.
struct Options {
    /// A file, or "-" for standard input.
    std::optional<std::string> script;
    platform::Size screen{1334, 750};
    std::optional<std::string> home;
    std::string bundleIdentifier = "com.norvik.sandbox";
    std::string systemVersion = "12.0";
    /// What the keyboard and mouse play when there is no script. Nothing stands for real Bluetooth.
    std::optional<ControllerKind> controller = ControllerKind::Gamepad;
    /// Where the local services keep their state.
    std::optional<std::string> services;
    bool offline = false;
    bool help = false;
    /// Empty for the demo game.
    std::vector<std::string> program;

    /// Throws Failure.
    static Options parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

}  // namespace nv::sandbox
