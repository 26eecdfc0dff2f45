#pragma once

#include "config/controller_kind.h"

namespace nv::sandbox {

/// Tells the player which keys play the virtual controller, as DeskControls has them.
constexpr const char* keyLegend(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::Gamepad:
            return "Gamepad:  F2 menu (SELECT) · F1 icons (L3)\n"
                   "WASD left stick · arrows right stick · T F G H d-pad\n"
                   "J K U I = A B X Y · Q E = LB RB · Z C = LT RT\n"
                   "1-4 = M1-M4 · V B = C Z · R = R3 · Enter = START";
        case ControllerKind::KeyboardMouse:
            return "Keyboard and mouse:  F2 menu · F1 icons\n"
                   "WASD moves · Q E R Space as their icons show\n"
                   "The left button is a finger, until F12 hands the\n"
                   "mouse to the adapter to aim and fire, and back.";
        case ControllerKind::Keypad:
            return "Keypad:  F2 menu (LOGO) · F1 icons (L3)\n"
                   "WASD stick · J K = A B · Q = LB · Z = LT · 1 = M";
    }
    return "";
}

}  // namespace nv::sandbox
