#pragma once

#include <array>
#include <cstdint>

#include "engine/input_buffer.h"
#include "engine/vector.h"

namespace nv::engine {

/// A stick's deflection, from -1 to 1 on each axis, y downwards.
struct Stick {
    /// After the dead zone and the gain.
    Vector axis;
    float magnitude = 0;
    /// Scaled to the unit circle, without a dead zone. Skills aim with this.
    Vector raw;
};

/// The controller as one tick sees it.
struct GamepadGenericData {
    /// Reads the buffer. One that holds no report has no keys and no movement, and leaves the sticks as they are.
    void T5_data_generic_parse(const InputBuffer& buffer);

    bool isKeyMouseMode() const { return mouse_data != 0; }

    /// The mouse's or the gamepad's movement, as a fraction of a full turn.
    Vector motion() const;

    /// One bit for each gamepad button.
    std::uint32_t T5keystatus = 0;
    std::uint8_t mouse_data = 0;
    std::uint8_t modifiers = 0;
    std::array<std::uint8_t, 5> usageCodes{};
    int mousex = 0;
    int mousey = 0;
    PerStick<Stick> sticks;
};

}  // namespace nv::engine
