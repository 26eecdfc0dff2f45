#include "platform/views/touch.h"

#include "platform/core/run_loop.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

int lastTouchId = 0;

}  // namespace

Touch::Touch(Window& window, Point location)
    : id_(++lastTouchId),
      window_(&window),
      view_(window.hitTest(location)),
      location_(location),
      timestamp_(uptime()) {}

Window* Touch::window() const {
    return window_.get();
}

View* Touch::view() const {
    return view_.get();
}

void Touch::updateTimestamp() {
    timestamp_ = uptime();
}

}  // namespace nv::platform
