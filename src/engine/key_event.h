#pragma once

#include <algorithm>
#include <cstdint>

#include "config/records.h"
#include "engine/vector.h"

namespace nv::engine {

enum class EventType : std::uint8_t {
    None,
    Click,
    Swipe,
    MotionView,
    MotionShoot,
    LeftJoystick,
    RightJoystick,
    LeftLink,
    RightLink,
    Macro,
    Cursor,
};

constexpr EventType joystickTypeOf(Side side) {
    return side == Side::Left ? EventType::LeftJoystick : EventType::RightJoystick;
}

constexpr EventType linkTypeOf(Side side) {
    return side == Side::Left ? EventType::LeftLink : EventType::RightLink;
}

/// The stick of a joystick touch or of a stick link.
constexpr Side sideOf(EventType type) {
    return type == EventType::LeftJoystick || type == EventType::LeftLink ? Side::Left : Side::Right;
}

/// A mode that is not listed behaves as Normal.
enum class ClickMode : std::uint8_t {
    Normal = click_sub_type::kNormal,
    Continuous = click_sub_type::kContinuous,
    CancelSkill = click_sub_type::kCancelSkill,
    Attack = click_sub_type::kAttack,
    Press = click_sub_type::kPress,
    Release = click_sub_type::kRelease,
    PressRelease = click_sub_type::kPressRelease,
};

inline constexpr int kNoStep = -1;

/// What a key, a stick or a macro step does on the screen. The tables hold its settings; a copy in a touch slot adds
/// the state of one run. Times are in ticks.
struct KeyEventRecord {
    EventType type = EventType::None;
    /// The key that drives the event.
    int key = kNoKey;
    /// Where the touch starts.
    Vector center;
    /// A swipe's step, a view's gain or a link's radius.
    Vector speed;

    // Click keys
    ClickMode clickMode = ClickMode::Normal;
    int holdTime = 0;
    int gapTime = 0;

    // Motion keys
    bool followsViewStick = true;
    /// The downward pull per tick while shooting.
    float speedy_gua = 0;

    /// Stick links: the bits of `stick_link`.
    int linkFlags = 0;

    /// The duration of a swipe or of a macro step.
    int workTime = 0;

    struct {
        /// Click, Swipe, LeftLink or RightLink; None in a macro's head.
        EventType action = EventType::None;
        int waitTime = 0;
        int nextStep = kNoStep;
        MacroTrigger trigger = MacroTrigger::Press;
        int stopKey = kNoStopKey;
    } macro;

    // The run
    /// Whether the touch is down.
    bool enable = false;
    Vector position;
    /// The last point reported, on the screen.
    Vector reported;
    /// Ticks since the event or the macro step began.
    int alivecnt = 0;
    /// Ticks to wait before the touch goes down.
    int disablecnt = 0;
    /// Ticks before a lifted touch frees its slot.
    int release_wait_cnt = 0;
    /// The last direction that a link aimed in.
    Vector lock;
    /// An aiming link has seen its stick move; a panning one waits for its stick to come back.
    bool wheel_active = false;
    /// A joystick touch has been beyond its reset radius.
    bool set_unit_ban_r = false;

    bool hasLinkFlag(int flag) const { return (linkFlags & flag) != 0; }

    void age() { alivecnt = std::min(alivecnt + 1, 10'000); }
};

}  // namespace nv::engine
