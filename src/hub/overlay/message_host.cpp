#include "hub/overlay/message_host.h"

#include <utility>

#include "net/device/system_settings.h"
#include "net/stats/usage_reports.h"

namespace nv {

void MessageHost::showToast(std::string text, int seconds) {
    view_.add<NVFloatingToast>()->showToast(std::move(text), seconds);
}

void MessageHost::showDialogTitle(std::string title, std::string message, std::string button, DialogRequest request) {
    using enum NVFloatingDialog::ConfirmState;
    auto& dialog = panels_.open<NVFloatingDialog>(Panel::Dialog);
    dialog.setDelegate(this);
    dialog.showDialogTitle(std::move(title), std::move(message), std::move(button),
                           request == DialogRequest::Connecting ? Disabled : Enabled);
    dialog.setRequestCode(static_cast<int>(request));
    if (request == DialogRequest::BluetoothOff) {
        dialog.setTextAlignment(TextAlignment::Center);
    }
}

void MessageHost::showFloating4BLETips() {
    onBtnClose();
    const std::optional<NVFloatingDialog4BLETips::Artwork> ahead = std::exchange(tipsAhead_, std::nullopt);
    panels_
        .open<NVFloatingDialog4BLETips>(Panel::BluetoothTips,
                                        ahead ? *ahead : NVFloatingDialog4BLETips::Artwork::read())
        .setDelegate(this);
    postBLEConnectError();
}

void MessageHost::prepareBluetoothTipsAhead() {
    tipsAhead_ = NVFloatingDialog4BLETips::Artwork::read();
    // Laid out away from the screen, where it is built and dropped again: the frames of its pictures are what count.
    std::make_shared<NVFloatingDialog4BLETips>(*tipsAhead_)->preparePicturesAhead();
}

void MessageHost::onBtnConfirm(int requestCode) {
    const DialogRequest request{requestCode};
    if (request == DialogRequest::ConnectionFailed) {
        goSystemSetting();
    } else if (request == DialogRequest::BluetoothOff) {
        goBluetoothSetting();
    }
    onBtnClose();
}

void MessageHost::onBtnCancel(int requestCode) {
    if (DialogRequest{requestCode} == DialogRequest::Connecting && connectingCancelled_) {
        connectingCancelled_();
    }
    onBtnClose();
}

}  // namespace nv
