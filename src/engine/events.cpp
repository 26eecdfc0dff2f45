#include "engine/events.h"

namespace nv::engine {

void kx_insert_keyevent(EngineState& engine, const KeyEventRecord& event) {
    KeyEventRecord* free = engine.slots.findFree();
    if (!free) {
        return;
    }
    switch (event.type) {
        case EventType::Click:
            return startClick(engine, event, *free);
        case EventType::Swipe:
            return startSwipe(engine, event, *free);
        case EventType::MotionView:
            return startMotionView(engine, event, *free);
        case EventType::MotionShoot:
            return startMotionShoot(engine, event, *free);
        case EventType::LeftLink:
        case EventType::RightLink:
            return startStickLink(engine, event, *free);
        case EventType::Macro:
            return startMacro(engine, event, *free);
        case EventType::Cursor:
            return engine.slots.reportCursor(*free = event, true);
        case EventType::LeftJoystick:
        case EventType::RightJoystick:
        case EventType::None:
            *free = event;
    }
}

static void run(EngineState& engine, KeyEventRecord& slot) {
    switch (slot.type) {
        case EventType::Click:
            return runClick(engine, slot);
        case EventType::Swipe:
            return runSwipe(engine, slot);
        case EventType::MotionView:
            return runMotionView(engine, slot);
        case EventType::MotionShoot:
            return runMotionShoot(engine, slot);
        case EventType::LeftJoystick:
        case EventType::RightJoystick:
            return runJoystick(engine, slot);
        case EventType::LeftLink:
        case EventType::RightLink:
            return runStickLink(engine, slot);
        case EventType::Macro:
            return runMacro(engine, slot);
        case EventType::Cursor:
            return runCursor(engine, slot);
        case EventType::None:
            return;
    }
}

void kx_period_keyevent(EngineState& engine) {
    for (KeyEventRecord& slot : engine.slots) {
        run(engine, slot);
    }
}

}  // namespace nv::engine
