#include "ui/forms/key_capture.h"

#include <utility>

#include "config/preferences.h"

namespace nv {

void KeyCapture::showDialogAddKey(Take take, Filter accepts) {
    dismiss(prompt_);
    prompt_ = present<NVCFGDialogAddKey>(host_, this);
    take_ = std::move(take);
    keyEvents_ = kKeyEventNotification.observe([this, accepts = std::move(accepts)](const KeyEvent& event) {
        // Capture stays on for the rest of this report, so that none of its keys reaches the game.
        if (!accepts || accepts(event.key)) {
            platform::post(guard([this, keyId = event.key] { takeKey(keyId); }));
        }
    });
}

void KeyCapture::onDialogAddKeyClose() {
    preferences().keyEvents().setEnablePostKeyEvent(false);
    keyEvents_ = {};
    take_ = {};
    dismiss(prompt_);
    if (closed_) {
        closed_();
    }
}

void KeyCapture::takeKey(int keyId) {
    if (const Take take = std::exchange(take_, {})) {
        onDialogAddKeyClose();
        take(keyId);
    }
}

}  // namespace nv
