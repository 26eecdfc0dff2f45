#pragma once

#include <utility>

#include "config/records.h"
#include "platform/core/json.h"

/// The JSON form of configuration files (see docs/configuration.md).
namespace nv {

/// The member of the root object that holds each kind's configurations.
inline constexpr std::pair<ControllerKind, const char*> kListMembers[] = {
    {ControllerKind::Gamepad, "gamepad_list"},
    {ControllerKind::KeyboardMouse, "keyboard_mouse_list"},
    {ControllerKind::Keypad, "v1_list"},
};

/// Reads whatever is readable: a member or an element of the wrong type is skipped. The host game's edge-reset and
/// fair-play rules are applied to the result.
NVCFGEntityList getReadEntity(const platform::Json& root);

/// Files carry key names only, so the records that have an id but no name are given theirs first.
platform::Json getWriteEntity(NVCFGEntityList& list);

}  // namespace nv
