#include "engine/mapping.h"

#include <utility>

#include "engine/events.h"
#include "engine/key_states.h"

namespace nv {

using namespace engine;

NVMapping::NVMapping(NVJSDelegate& delegate, std::function<platform::Size()> screenSize)
    : screenSize_(std::move(screenSize)), state_(delegate) {}

void NVMapping::kx_file_parsing_new(const NVCFGEntity& entity) {
    endAllEvents();
    readScreen();
    state_.tables = compile(entity, state_.aspect);
    state_.slots.setEdgeReset(state_.tables.screen_edge_reset_mode);
}

void NVMapping::T5_gpdata_process(const InputBuffer& buffer) {
    readScreen();
    state_.input.T5_data_generic_parse(buffer);
    kx_key_add();
    if (state_.input.isKeyMouseMode()) {
        driveSticksByKeys(state_);
    }
    kx_joy_add(state_, Side::Left);
    kx_joy_add(state_, Side::Right);
    kx_period_keyevent(state_);
}

void NVMapping::dropInput() {
    endAllEvents();
    state_.input = {};
    state_.previousKeys = {};
    state_.mouse_active = 0;
    state_.joysticks = {};
}

void NVMapping::readScreen() {
    const platform::Size size = screenSize_();
    const Vector sides{static_cast<float>(size.longerSide()), static_cast<float>(size.shorterSide())};
    state_.aspect = sides.x > 0 ? sides.y / sides.x : 1;
    state_.slots.setScreen(sides);
}

void NVMapping::endAllEvents() {
    state_.slots.uinput_report_all_release_event();
    state_.cursor = {};
    state_.mouse_active_delay_cnt = 0;
    for (const Side side : {Side::Left, Side::Right}) {
        state_.joysticks[side] = {.alive_cnt = state_.joysticks[side].alive_cnt};
    }
}

void NVMapping::kx_key_add() {
    readKeys(state_);
    state_.keys.forEachDifference(std::exchange(state_.previousKeys, state_.keys), [this](int key) {
        if (state_.kx_check_key_active(key)) {
            kx_key_press(key);
            mouse_ctrl_enable_check_when_press(state_, key);
        } else {
            mouse_ctrl_enable_check_when_release(state_, key);
        }
    });
}

void NVMapping::kx_key_press(int key) {
    for (const KeyEventRecord& event : state_.tables.LUTKey) {
        if (event.key == key) {
            kx_insert_keyevent(state_, event);
        }
    }
}

}  // namespace nv
