#include "engine/events.h"

namespace nv::engine {
namespace {

constexpr int kAttackDelayWhileAiming = 5;

void keepDown(TouchSlots& slots, KeyEventRecord& slot) {
    if (!slot.enable) {
        slots.uinput_report_touch_press_event(slot);
    }
}

bool hasBeenHeldLongEnough(const KeyEventRecord& slot) {
    return slot.alivecnt > slot.holdTime;
}

/// Down for the hold time, then gone.
void runTap(TouchSlots& slots, KeyEventRecord& slot) {
    if (hasBeenHeldLongEnough(slot)) {
        slots.kx_release_keyevent(slot);
    } else {
        keepDown(slots, slot);
    }
}

void runContinuous(TouchSlots& slots, KeyEventRecord& slot) {
    if (slot.alivecnt > slot.holdTime + slot.gapTime) {
        slot.alivecnt = 0;
    }
    if (!hasBeenHeldLongEnough(slot)) {
        keepDown(slots, slot);
    } else if (slot.enable) {
        slots.uinput_report_touch_release_event(slot);
    }
}

/// The first tap of a press-release click. Afterwards the count rests, ready for the second.
void runFirstTap(TouchSlots& slots, KeyEventRecord& slot) {
    if (slot.enable && hasBeenHeldLongEnough(slot)) {
        slots.uinput_report_touch_release_event(slot);
    }
    if (!slot.enable) {
        slot.alivecnt = 0;
    }
}

/// An attack would cancel the skill that is being aimed, so it waits. Without a cancel key it waits only briefly.
void holdAttackBack(EngineState& engine, KeyEventRecord& slot) {
    if (!engine.slots.findAimingLink()) {
        slot.disablecnt = std::min(slot.disablecnt, kHandOverTicks);
    } else if (engine.tables.hasCancelSkillKey) {
        slot.disablecnt = kHandOverTicks;
    }
}

void runHeld(EngineState& engine, KeyEventRecord& slot) {
    switch (slot.clickMode) {
        case ClickMode::Continuous:
            return runContinuous(engine.slots, slot);
        case ClickMode::Press:
            return runTap(engine.slots, slot);
        case ClickMode::PressRelease:
            return runFirstTap(engine.slots, slot);
        case ClickMode::Attack:
            holdAttackBack(engine, slot);
            [[fallthrough]];
        default:
            if (!slot.enable) {
                engine.slots.pressWhenDue(slot);
            }
    }
}

}  // namespace

void startClick(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free) {
    KeyEventRecord* aiming = engine.slots.findAimingLink();
    if (event.clickMode == ClickMode::CancelSkill) {
        // The aiming touch slides onto the game's cancel area without lifting.
        if (aiming) {
            *aiming = event;
            engine.slots.uinput_report_touch_move_event(*aiming);
            aiming->enable = true;
        }
        return;
    }
    free = event;
    if (event.clickMode == ClickMode::Attack && aiming) {
        free.disablecnt = kAttackDelayWhileAiming;
    } else if (event.clickMode != ClickMode::Release) {
        engine.slots.uinput_report_touch_press_event(free);
    }
}

void runClick(EngineState& engine, KeyEventRecord& slot) {
    const ClickMode mode = slot.clickMode;
    if (engine.kx_check_key_active(slot.key)) {
        if (mode == ClickMode::Release) {
            slot.alivecnt = 0;
            return;
        }
        runHeld(engine, slot);
    } else if (mode == ClickMode::Press || mode == ClickMode::Release || mode == ClickMode::PressRelease) {
        runTap(engine.slots, slot);
    } else {
        engine.slots.kx_release_keyevent(slot);
    }
    slot.age();
}

}  // namespace nv::engine
