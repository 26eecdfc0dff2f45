#pragma once

#include <array>

namespace nv {

/// Selects the configuration list, the key ids and names, the palette and the key pictures.
enum class ControllerKind { Gamepad = 0, KeyboardMouse = 1, Keypad = 2 };

inline constexpr std::array kControllerKinds{ControllerKind::Gamepad, ControllerKind::KeyboardMouse,
                                             ControllerKind::Keypad};

}  // namespace nv
