#include "platform/views/touch.h"

#include "platform/views/window.h"

namespace nv::platform {
namespace {

int lastTouchId = 0;

}  // namespace

Touch::Touch(Window& window, Point location)
    : id_(++lastTouchId), window_(&window), view_(window.hitTest(location)), location_(location) {}

Window* Touch::window() const {
    return window_.get();
}

View* Touch::view() const {
    return view_.get();
}

}  // namespace nv::platform
