#include "engine/events.h"

namespace nv::engine {
namespace {

void moveCursor(EngineState& engine, KeyEventRecord& slot) {
    const Vector movement = engine.input.motion() * engine.tables.MouseCtrl.speed;
    if (movement.isZero()) {
        return;
    }
    const Vector target = slot.position + movement;
    slot.position = {std::clamp(target.x, 0.01F, 0.99F), std::clamp(target.y, 0.01F, 0.99F)};
    if (slot.enable) {
        engine.slots.uinput_report_touch_move_event(slot);
    }
    engine.slots.reportCursor(slot, true);
}

}  // namespace

void mouse_ctrl_enable_check_when_press(EngineState& engine, int key) {
    const MouseControl& control = engine.tables.MouseCtrl;
    CursorState& cursor = engine.cursor;
    if (control.key_hold.contains(key) || (!cursor.is_mouse_active && control.key_open.contains(key))) {
        cursor.is_mouse_active = true;
        if (!engine.slots.find(EventType::Cursor)) {
            kx_insert_keyevent(engine, {.type = EventType::Cursor, .position = cursor.position});
        }
    } else if (control.key_close.contains(key)) {
        cursor.is_mouse_active = false;
    }
}

void mouse_ctrl_enable_check_when_release(EngineState& engine, int key) {
    if (engine.tables.MouseCtrl.key_hold.contains(key)) {
        engine.cursor.is_mouse_active = false;
    }
}

void runCursor(EngineState& engine, KeyEventRecord& slot) {
    TouchSlots& slots = engine.slots;
    if (!engine.cursor.is_mouse_active) {
        slots.kx_release_keyevent(slot);
        engine.cursor.position = slot.position;
        slots.reportCursor(slot, false);
    } else if (slot.enable == engine.kx_check_key_active(kCursorClick)) {
        moveCursor(engine, slot);
    } else {
        if (slot.enable) {
            slots.uinput_report_touch_release_event(slot);
        } else {
            slots.uinput_report_touch_press_event(slot);
        }
        slots.reportCursor(slot, true);
    }
}

}  // namespace nv::engine
