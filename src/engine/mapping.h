#pragma once

#include <functional>

#include "config/records.h"
#include "engine/engine_state.h"
#include "engine/input_buffer.h"
#include "engine/touch_delegate.h"
#include "platform/core/geometry.h"

namespace nv {

/// The mapping engine: turns the controller's state into touches, one tick per display frame.
class NVMapping {
public:
    /// The delegate outlives the engine. The screen's size is asked for on every load and tick.
    NVMapping(NVJSDelegate& delegate, std::function<platform::Size()> screenSize);

    /// Replaces the configuration. Running touches end, and held keys wait to be pressed again.
    void kx_file_parsing_new(const NVCFGEntity& entity);

    /// One tick.
    void T5_gpdata_process(const InputBuffer& buffer);

    /// For a lost link: ends every touch and forgets the controller's state, but keeps the configuration. Nothing that
    /// would follow a key's release is started. Zero the buffer too.
    void dropInput();

private:
    void readScreen();
    void endAllEvents();
    void kx_key_add();
    void kx_key_press(int key);

    std::function<platform::Size()> screenSize_;
    engine::EngineState state_;
};

}  // namespace nv
