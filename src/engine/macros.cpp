#include "engine/events.h"

namespace nv::engine {
namespace {

/// The step that follows a head or a step; null at the end of the chain.
const KeyEventRecord* nextStep(const EngineState& engine, const KeyEventRecord& current) {
    const auto& steps = engine.tables.MacroKey;
    const int index = current.macro.nextStep;
    if (index == kNoStep || index >= std::ssize(steps)) {
        return nullptr;
    }
    const KeyEventRecord& step = steps[static_cast<std::size_t>(index)];
    return step.type == EventType::Macro ? &step : nullptr;
}

/// The step, carrying the keys and the trigger of its run.
KeyEventRecord continuing(const KeyEventRecord& run, KeyEventRecord step) {
    step.key = run.key;
    step.macro.trigger = run.macro.trigger;
    step.macro.stopKey = run.macro.stopKey;
    return step;
}

void act(EngineState& engine, KeyEventRecord& slot, int step) {
    const EventType action = slot.macro.action;
    if (!slot.enable) {
        engine.slots.uinput_report_touch_press_event(slot);
    } else if (action == EventType::Swipe) {
        advanceSwipe(engine, slot, step);
    } else if (action != EventType::Click) {
        aimAt(engine, slot, aimDirection(slot, engine.input.sticks[sideOf(action)]), step);
    }
}

void play(EngineState& engine, KeyEventRecord& slot) {
    const int step = slot.alivecnt - slot.macro.waitTime;
    if (step < slot.workTime) {
        if (step >= 0) {
            act(engine, slot, step);
        }
        slot.age();
    } else if (const KeyEventRecord* next = nextStep(engine, slot)) {
        engine.slots.uinput_report_touch_release_event(slot);
        slot = continuing(slot, *next);
    } else {
        engine.slots.kx_release_keyevent(slot);
    }
}

}  // namespace

void startMacro(EngineState& engine, const KeyEventRecord& head, KeyEventRecord& free) {
    if (const KeyEventRecord* first = nextStep(engine, head)) {
        free = continuing(head, *first);
    }
}

void runMacro(EngineState& engine, KeyEventRecord& slot) {
    const MacroTrigger trigger = slot.macro.trigger;
    const bool held = engine.kx_check_key_active(slot.key);
    const bool goesOn = trigger == MacroTrigger::Press || trigger == MacroTrigger::Release ||
                        (trigger == MacroTrigger::HoldLoop && held);
    if (!goesOn || engine.kx_check_key_active(slot.macro.stopKey)) {
        engine.slots.kx_release_keyevent(slot);
    } else if (trigger == MacroTrigger::Release && held) {
        slot.alivecnt = 0;
    } else {
        play(engine, slot);
    }
}

}  // namespace nv::engine
