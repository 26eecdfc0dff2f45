#pragma once

#include <string>

#include "config/controller_kind.h"

namespace nv {

/// What the keys of one controller are called and look like. It does not follow a later change of controller.
struct KeyNaming {
    /// For the controller that is connected now, or was last.
    static KeyNaming current();
    static KeyNaming keyboardMouse() { return {ControllerKind::KeyboardMouse, {}}; }

    /// The label that the editors show.
    std::string displayName(int keyId) const;
    /// The name in configuration files.
    std::string storedName(int keyId) const;
    std::string picture(int keyId) const;

    ControllerKind peripheralMode = ControllerKind::Gamepad;
    std::string peripheralName;
};

}  // namespace nv
