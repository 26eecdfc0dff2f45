#pragma once

#include "config/controller_kind.h"

namespace nv::sandbox {

/// Tells the player which keys play the virtual controller, as DeskControls has them.
constexpr const char* keyLegend(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::Gamepad:
            return "Gamepad:  WASD left stick · arrows right stick · J K U I = A B X Y · Q E = LB RB · Z C = LT RT\n"
                   "T F G H d-pad · 1-4 = M1-M4 · V B = C Z · Enter START · R = R3 · F1 = L3 (icons) · F2 = SELECT "
                   "(menu)";
        case ControllerKind::KeyboardMouse:
            return "Keyboard and mouse:  every key is itself · F1 icons · F2 menu\n"
                   "F12 hands the mouse to the adapter and takes it back; otherwise its left button is a finger";
        case ControllerKind::Keypad:
            return "Keypad:  WASD stick · J K = A B · Q = LB · Z = LT · 1 = M · F1 = L3 (icons) · F2 = LOGO (menu)";
    }
    return "";
}

}  // namespace nv::sandbox
