#pragma once

#include <array>
#include <cstdint>

#include "engine/input_state.h"
#include "engine/key_set.h"
#include "engine/mapping_tables.h"
#include "engine/touch_slots.h"

namespace nv::engine {

/// What a stick's unit remembers between ticks.
struct JoystickActivity {
    /// Ticks until the centred stick counts as let go.
    int alive_cnt = 0;
    /// Direction mode: the stick has been at its rim, and it is aiming.
    bool wheelactive = false;
    bool wheelenable = false;
};

struct CursorState {
    bool is_mouse_active = false;
    /// Where the cursor appears next.
    Vector position{0.5F, 0.5F};
};

/// Everything that the steps of a tick share. Its size is fixed, so a tick allocates nothing.
struct EngineState {
    explicit EngineState(NVJSDelegate& delegate) : slots(delegate) {}

    bool kx_check_key_active(int key) const { return keys.contains(key); }

    MappingTables tables;
    TouchSlots slots;
    /// The screen's shorter side divided by its longer one.
    float aspect = 1;

    GamepadGenericData input;
    KeySet keys;
    /// Outlives a load, so that a key held through it does not fire until it is pressed again.
    KeySet previousKeys;
    /// Ticks for which the mouse-view key stays held, and for which the cursor keeps it off.
    int mouse_active = 0;
    int mouse_active_delay_cnt = 0;
    /// Ticks for which each of the left stick's keyboard keys has been held, by `direction`.
    std::array<std::int64_t, 4> directionKeyTicks{};

    PerStick<JoystickActivity> joysticks;
    CursorState cursor;
};

}  // namespace nv::engine
