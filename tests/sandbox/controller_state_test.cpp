#include "driver/controller_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/failure.h"

namespace nv::sandbox {
namespace {

using enum ControllerKind;

TEST(ControllerState, KeysAndMovementTakeTheirPlacesInTheReport) {
    const struct {
        ControllerKind kind;
        std::vector<const char*> keys;
        int dx;
        int dy;
        const char* report;
    } cases[]{
        {Gamepad, {}, 0, 0, "80 80 80 80 00 00 00 00 00 00 00 00 00 00"},
        {Gamepad, {"UP", "X", "Y", "R3"}, -1, 0, "80 80 80 80 81 81 00 00 00 00 00 ff 0f 00"},
        {Gamepad, {"MENU", "BACK", "C", "M4"}, 0, -8, "80 80 80 80 00 00 00 00 11 21 00 00 80 ff"},
        {Gamepad, {"LTRB", "M2A"}, 0, 0, "80 80 80 80 10 18 00 00 00 08 00 00 00 00"},
        {Keypad, {"M1", "B"}, 0, 0, "80 80 80 80 20 00 00 00 00 04 00 00 00 00"},
        {KeyboardMouse, {"A", "B", "A", "C", "D", "E", "F"}, 0, 0, "00 08 07 06 05 04 00 00 00 80 00 00 00 00"},
        {KeyboardMouse, {"SHIFT", "WIN", "MOUSE_FORWARD"}, 2047, -2048, "00 00 00 00 00 00 00 00 0a 90 00 ff 07 80"},
    };
    for (const auto& [kind, keys, dx, dy, report] : cases) {
        ControllerState state(kind);
        for (const char* key : keys) {
            state.setKey(key, true);
        }
        EXPECT_EQ(fmt::format("{:02x}", fmt::join(state.report(dx, dy), " ")), report);
        for (const char* key : keys) {
            state.setKey(key, false);
        }
        EXPECT_EQ(state.report(), ControllerState(kind).report());
    }
}

TEST(ControllerState, RefusesWhatTheControllerDoesNotHave) {
    EXPECT_THROW(ControllerState(Gamepad).setKey("SPACE", true), Failure);
    EXPECT_THROW(ControllerState(Gamepad).setKey("JSLEFT", true), Failure);
    EXPECT_THROW(ControllerState(Keypad).setKey("X", true), Failure);
    EXPECT_THROW(ControllerState(KeyboardMouse).setKey("WASD", true), Failure);
    EXPECT_THROW(ControllerState(KeyboardMouse).setStick(Stick::Left, 0, 0), Failure);
}

}  // namespace
}  // namespace nv::sandbox
