#include "ui/widgets/key_capture_hold.h"

#include "config/preferences.h"

namespace nv {
namespace {

const KeyCaptureHold* newestHold = nullptr;

}  // namespace

KeyCaptureHold::KeyCaptureHold() {
    newestHold = this;
    preferences().keyEvents().setEnablePostKeyEvent(true);
}

KeyCaptureHold::~KeyCaptureHold() {
    if (newestHold == this) {
        newestHold = nullptr;
        preferences().keyEvents().setEnablePostKeyEvent(false);
    }
}

}  // namespace nv
