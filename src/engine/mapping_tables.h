#pragma once

#include <array>
#include <cstddef>

#include "config/records.h"
#include "engine/key_event.h"
#include "engine/key_set.h"

namespace nv::engine {

/// How a stick is turned into a touch.
struct JoystickUnit {
    /// While its key is held, the radius (in view mode, a quarter of the sensitivity) is its value.
    struct Switch {
        int key = kNoKey;
        float value = 0;
    };

    StickMode type = StickMode::None;
    Vector center;
    /// As a fraction of the shorter side.
    float unit_r = 0;
    /// The reset radius, as a stick magnitude.
    float unit_ban_r = 0;
    /// The gain in view mode.
    Vector speed;
    int start_delay_const = 0;
    std::array<Switch, 2> switches{};
    int shieldKey = kNoKey;
    /// The keyboard keys that push the stick, by `direction`.
    std::array<int, 4> directionKeys{kNoKey, kNoKey, kNoKey, kNoKey};
};

/// Which keys switch the fly-mouse cursor, and its gain.
struct MouseControl {
    KeySet key_open;
    KeySet key_close;
    KeySet key_hold;
    Vector speed;
};

/// A configuration compiled for the tick.
struct MappingTables {
    static constexpr std::size_t kCapacity = 100;

    /// The keys and the macros' heads, in the configuration's order. Unused entries have no type and no key.
    std::array<KeyEventRecord, kCapacity> LUTKey{};
    /// The steps of all macros.
    std::array<KeyEventRecord, kCapacity> MacroKey{};
    PerStick<JoystickUnit> joysticks;
    MouseControl MouseCtrl;
    /// A combination takes its second key away only when the configuration uses the combination.
    KeySet usedKeys;
    bool hasCancelSkillKey = false;
    EdgeReset screen_edge_reset_mode = EdgeReset::AllEdges;
};

/// `aspect` is the screen's shorter side divided by its longer one. Every value is cut down to the byte that stored
/// configurations were tuned against, and every strength first to the range that its sheet offers.
MappingTables compile(const NVCFGEntity& entity, float aspect);

}  // namespace nv::engine
