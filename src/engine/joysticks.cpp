#include "engine/events.h"

namespace nv::engine {
namespace {

/// A stick that swings through its centre keeps its touch.
constexpr int kCentredTicksBeforeLift = 5;
constexpr int kLingerTicks = 3;
/// The `disablecnt` of a touch that goes down at the stick's point rather than at the centre.
constexpr int kResumeAtStick = -1;
constexpr float kRim = 0.9F;

const JoystickUnit::Switch* heldSwitch(const EngineState& engine, const JoystickUnit& unit) {
    const auto* held =
        std::ranges::find_if(unit.switches, [&](const auto& entry) { return engine.kx_check_key_active(entry.key); });
    return held == unit.switches.end() ? nullptr : held;
}

Vector deflectedPoint(const EngineState& engine, const JoystickUnit& unit, Vector axis, float radius) {
    return unit.center + axis * radius * Vector{engine.aspect, 1};
}

/// Fine near the centre, fast at the rim.
Vector kx_shape_fps_move(const Stick& stick) {
    const float m = stick.magnitude;
    if (m <= 0) {
        return stick.axis;
    }
    const float shaped = m < 0.5F ? m / 2 + 0.05F : m < 0.8F ? m - 0.2F : 2 * m - 1;
    return stick.axis * (shaped / m);
}

/// A game must see the touch near the centre first, or it takes the deflected point for the joystick's origin.
Vector withDelayedResponse(const JoystickUnit& unit, const Stick& stick, int age) {
    const int delay = std::max(unit.start_delay_const - 1, 1);
    const float limit = age < delay ? 0.02F : age == delay ? 0.12F : 1.0F;
    return stick.magnitude > limit ? stick.axis * (limit / stick.magnitude) : stick.axis;
}

void dragJoystick(EngineState& engine, const JoystickUnit& unit, const Stick& stick, KeyEventRecord& slot) {
    if (stick.magnitude >= unit.unit_ban_r) {
        slot.set_unit_ban_r = true;
    } else if (slot.set_unit_ban_r) {
        return;
    }
    const auto* held = heldSwitch(engine, unit);
    const Vector target =
        deflectedPoint(engine, unit, withDelayedResponse(unit, stick, slot.alivecnt), held ? held->value : unit.unit_r);
    slot.position = (slot.position + target) / 2;
    engine.slots.uinput_report_touch_move_event(slot);
}

void kx_joy_touch_maintain(EngineState& engine, Side side, KeyEventRecord& slot) {
    const JoystickUnit& unit = engine.tables.joysticks[side];
    if (unit.type == StickMode::View) {
        slot.position += kx_get_joystick_fps_move(engine, side);
        engine.slots.moveOrRestartAtEdge(slot);
    } else {
        dragJoystick(engine, unit, engine.input.sticks[side], slot);
    }
    slot.age();
}

/// How long the touch must wait because another event has its stick or the camera; 0 when none does.
int ticksToYield(EngineState& engine, Side side, const KeyEventRecord& slot) {
    TouchSlots& slots = engine.slots;
    if (slots.find(linkTypeOf(side), [](const auto& link) { return link.hasLinkFlag(stick_link::kExclusive); })) {
        return kHandOverTicks;
    }
    if (engine.tables.joysticks[side].type != StickMode::View) {
        return 0;
    }
    if (slots.find(EventType::MotionView)) {
        return 1;
    }
    return slots.find(EventType::MotionShoot) || (!slot.enable && slots.findPressClick()) ? kHandOverTicks : 0;
}

void keepTouchAlive(EngineState& engine, Side side) {
    int& alive = engine.joysticks[side].alive_cnt;
    if (engine.input.sticks[side].axis.isZero()) {
        alive = std::max(alive - 1, 0);
        return;
    }
    if (!engine.slots.find(joystickTypeOf(side))) {
        const Vector center = engine.tables.joysticks[side].center;
        kx_insert_keyevent(engine, {.type = joystickTypeOf(side), .center = center, .position = center});
    }
    alive = kCentredTicksBeforeLift;
}

/// Direction mode is a stick link whose key the stick holds itself: from leaving the centre until it springs back.
void aimSkill(EngineState& engine, Side side) {
    const JoystickUnit& unit = engine.tables.joysticks[side];
    JoystickActivity& activity = engine.joysticks[side];
    const float magnitude = engine.input.sticks[side].magnitude;
    const int key = side == Side::Left ? kLeftStickAiming : kRightStickAiming;
    if (magnitude <= 0) {
        activity = {.alive_cnt = std::max(activity.alive_cnt - 1, 0)};
    } else {
        if (activity.alive_cnt == 0 && !activity.wheelenable && !engine.slots.find(EventType::LeftLink) &&
            !engine.slots.find(EventType::RightLink)) {
            activity.wheelenable = true;
            kx_insert_keyevent(engine, {.type = linkTypeOf(side),
                                        .key = key,
                                        .center = unit.center,
                                        .speed = {unit.unit_r * engine.aspect, unit.unit_r},
                                        .position = unit.center});
        }
        if (magnitude > kRim) {
            activity.wheelactive = true;
        } else if (activity.wheelactive) {
            activity.wheelenable = false;
        }
        activity.alive_cnt = 1;
    }
    engine.keys.set(key, activity.wheelenable);
}

}  // namespace

void kx_joy_add(EngineState& engine, Side side) {
    const StickMode mode = engine.tables.joysticks[side].type;
    if (mode == StickMode::Joystick || mode == StickMode::View) {
        keepTouchAlive(engine, side);
    } else if (mode == StickMode::Direction) {
        aimSkill(engine, side);
    }
}

void runJoystick(EngineState& engine, KeyEventRecord& slot) {
    TouchSlots& slots = engine.slots;
    const Side side = sideOf(slot.type);
    const JoystickUnit& unit = engine.tables.joysticks[side];
    if (slots.lingers(slot)) {
        return;
    }
    if (engine.joysticks[side].alive_cnt == 0) {
        if (!slot.enable) {
            return slots.kx_release_keyevent(slot);
        }
        slots.uinput_report_touch_release_event(slot);
        slot.release_wait_cnt = kLingerTicks;
    } else if (engine.kx_check_key_active(unit.shieldKey)) {
        if (slot.enable) {
            slots.uinput_report_touch_release_event(slot);
        }
        slot.disablecnt = kResumeAtStick;
        slot.age();
    } else if (const int ticks = ticksToYield(engine, side, slot)) {
        slot.disablecnt = ticks;
    } else if (slot.enable) {
        kx_joy_touch_maintain(engine, side, slot);
    } else if (slot.disablecnt == kResumeAtStick) {
        slot.position = deflectedPoint(engine, unit, engine.input.sticks[side].axis, unit.unit_r);
        slots.uinput_report_touch_press_event(slot);
    } else {
        slots.pressWhenDue(slot);
    }
}

KeyEventRecord* kx_find_joystick_fps_event_key(EngineState& engine) {
    auto* found = std::ranges::find_if(engine.slots, [&](const KeyEventRecord& slot) {
        const Side side = sideOf(slot.type);
        return slot.type == joystickTypeOf(side) && engine.tables.joysticks[side].type == StickMode::View;
    });
    return found == engine.slots.end() ? nullptr : found;
}

Vector kx_get_joystick_fps_move(const EngineState& engine, Side side) {
    const JoystickUnit& unit = engine.tables.joysticks[side];
    if (unit.type != StickMode::View) {
        return {};
    }
    const Vector gain{unit.speed.x, unit.speed.y > 0 ? unit.speed.y : unit.speed.x};
    const Vector movement = kx_shape_fps_move(engine.input.sticks[side]) * gain;
    const auto* held = heldSwitch(engine, unit);
    return held ? movement * (held->value * 4) : movement;
}

}  // namespace nv::engine
