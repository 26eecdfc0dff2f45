#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hub/overlay/panel_host.h"
#include "ui/widgets/bluetooth_tips_dialog.h"
#include "ui/widgets/message_dialog.h"
#include "ui/widgets/toast.h"

namespace nv {

/// Why a message dialog is shown, which decides what its buttons do.
enum class DialogRequest {
    None = NVFloatingDialog::kNoRequest,
    /// Cannot be confirmed; closing it tells whoever is looking for the controller.
    Connecting = 1,
    /// Confirming opens the system settings.
    ConnectionFailed = 2,
    /// Confirming opens the Bluetooth settings.
    BluetoothOff = 3,
};

/// Tells the player things: toasts, the message dialog and the Bluetooth-off tips.
class MessageHost final : public NVDialogDelegate, public NVDialog4BLE4TipsDelegate {
public:
    MessageHost(View& view, PanelHost& panels) : view_(view), panels_(panels) {}

    void showToast(std::string text, int seconds = NVFloatingToast::kDefaultSeconds);

    void showDialogTitle(std::string title, std::string message, std::string button,
                         DialogRequest request = DialogRequest::None);
    /// Closes the dialog without any of its buttons' effects.
    void onBtnClose() { panels_.close(Panel::Dialog); }
    void onConnectingCancelled(std::function<void()> handler) { connectingCancelled_ = std::move(handler); }

    /// Not in a window taller than wide.
    bool canShowBluetoothTips() const { return panels_.mayOpen(Panel::BluetoothTips); }
    void showFloating4BLETips();
    /// Has the tips' pictures decoded in the background, so that they are ready when the tips open soon after. They are
    /// held until then, and let go with the tips.
    void prepareBluetoothTipsAhead();
    /// The tips will not open after all.
    void forgetBluetoothTipsAhead() { tipsAhead_.reset(); }

private:
    void onBtnConfirm(int requestCode) override;
    void onBtnCancel(int requestCode) override;
    void onDialogBLE4TipsClose() override { panels_.close(Panel::BluetoothTips); }

    View& view_;
    PanelHost& panels_;
    std::function<void()> connectingCancelled_;
    std::optional<NVFloatingDialog4BLETips::Artwork> tipsAhead_;
};

}  // namespace nv
