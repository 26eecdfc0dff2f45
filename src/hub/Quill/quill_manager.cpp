#include "hub/Quill/quill_manager.h"

#include <stdexcept>

#include "hub/central_view_controller.h"
#include "hub/touches/window_coordinates.h"
#include "platform/core/shared_instance.h"

namespace nv {

QuillManager& QuillManager::sharedManager() {
    // The product keeps it to the end: by the time statics go, the game has taken its windows and its event loop
    // away.
    static platform::SharedInstance<QuillManager> manager;
    return manager.get();
}

QuillManager::QuillManager() = default;
QuillManager::~QuillManager() = default;

NVUIWindow& QuillManager::explorerWindow() {
    if (std::this_thread::get_id() != mainThread_) {
        throw std::logic_error("You must use QuillManager from the main thread only.");
    }
    if (!nvVC_) {
        explorerWindow_ = std::make_shared<NVUIWindow>(this);
        nvVC_ = std::make_unique<NVCentralViewController>(*explorerWindow_);
    }
    return *explorerWindow_;
}

void QuillManager::showExplorer() {
    NVUIWindow& window = explorerWindow();
    if (window.isHidden()) {
        window.setHidden(false);
        nvVC_->viewDidAppear();
    }
}

void QuillManager::doScanBluetooth() {
    if (nvVC_) {
        nvVC_->startScanBluetooth();
    }
}

bool QuillManager::shouldHandleTouchAtPoint(Point point) const {
    // The overlay is drawn unturned even over a game whose coordinates stay in portrait, and a finger that lands on
    // the logo where it is seen must reach it.
    return nvVC_ && (nvVC_->shouldReceiveTouchAtWindowPoint(toLandscape(point)) ||
                     nvVC_->shouldReceiveTouchAtWindowPoint(point));
}

bool QuillManager::canBecomeKeyWindow() const {
    return nvVC_ && nvVC_->wantsWindowToBecomeKey();
}

}  // namespace nv
