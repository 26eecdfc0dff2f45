#include "hub/Quill/overlay_window.h"

#include "platform/core/log.h"

namespace nv {
namespace {

constexpr double kOverlayLevel = platform::Window::kStatusBarLevel + 100;

}  // namespace

NVUIWindow::NVUIWindow(QuillWindowEventDelegate* eventDelegate)
    : Window(kOverlayLevel), eventDelegate_(eventDelegate) {}

bool NVUIWindow::pointInside(platform::Point point) const {
    return eventDelegate_ && eventDelegate_->shouldHandleTouchAtPoint(point) && Window::pointInside(point);
}

bool NVUIWindow::canBecomeKeyWindow() const {
    platform::log("Window  canBecomeKeyWindow");
    return eventDelegate_ && eventDelegate_->canBecomeKeyWindow();
}

}  // namespace nv
