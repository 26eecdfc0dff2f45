#pragma once

#include "engine/engine_state.h"

/// The behaviour of each event type. `start` puts a copy of the event into the free slot, or hands it a running touch,
/// or drops it; `run` drives an occupied slot for one tick.
namespace nv::engine {

/// Starts the event by the rules of its type. With all slots taken it is dropped.
void kx_insert_keyevent(EngineState& engine, const KeyEventRecord& event);

/// Runs every occupied slot, in order.
void kx_period_keyevent(EngineState& engine);

// click_keys.cpp
void startClick(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free);
void runClick(EngineState& engine, KeyEventRecord& slot);

// swipe_keys.cpp
void startSwipe(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free);
void runSwipe(EngineState& engine, KeyEventRecord& slot);
/// Moves a swiping touch by its step number `step`. The first steps are short, as a finger's are.
void advanceSwipe(EngineState& engine, KeyEventRecord& slot, int step);

// motion_keys.cpp
void startMotionView(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free);
void startMotionShoot(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free);
void runMotionView(EngineState& engine, KeyEventRecord& slot);
void runMotionShoot(EngineState& engine, KeyEventRecord& slot);

// stick_links.cpp
void startStickLink(EngineState& engine, const KeyEventRecord& event, KeyEventRecord& free);
void runStickLink(EngineState& engine, KeyEventRecord& slot);
/// Where a link aims: nowhere until the stick has first left its dead zone.
Vector aimDirection(KeyEventRecord& slot, const Stick& stick);
/// Moves an aiming touch to its radius in the direction. During the first steps it only gets part of the way.
void aimAt(EngineState& engine, KeyEventRecord& slot, Vector direction, int step);

// joysticks.cpp
/// Starts and keeps alive the touch of a stick's unit.
void kx_joy_add(EngineState& engine, Side side);
void runJoystick(EngineState& engine, KeyEventRecord& slot);
/// The slot of a stick in view mode, or null.
KeyEventRecord* kx_find_joystick_fps_event_key(EngineState& engine);
/// This tick's movement of a stick in view mode; zero in any other mode.
Vector kx_get_joystick_fps_move(const EngineState& engine, Side side);

// cursor.cpp
void mouse_ctrl_enable_check_when_press(EngineState& engine, int key);
void mouse_ctrl_enable_check_when_release(EngineState& engine, int key);
void runCursor(EngineState& engine, KeyEventRecord& slot);

// macros.cpp
void startMacro(EngineState& engine, const KeyEventRecord& head, KeyEventRecord& free);
void runMacro(EngineState& engine, KeyEventRecord& slot);

}  // namespace nv::engine
