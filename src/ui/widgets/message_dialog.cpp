#include "ui/widgets/message_dialog.h"

#include <limits>
#include <utility>

#include "ui/widgets/dialog_controls.h"

namespace nv {

NVFloatingDialog::NVFloatingDialog() {
    const Scale u = Scale::dialog();
    auto* card = add<MessageCard>(Rect::around(landscapeBounds().center(), u.size(420, 270)), u(388, 0, 32, 32),
                                  [this] { notify(&NVDialogDelegate::onBtnCancel, requestCode_); });
    labelTitle_ = card->addTitle(30, "正在扫描Norvik手柄");
    lableContent_ = addLabel(*card, u(20, 82, 380, 150), "请在手柄关机情况下，长按Logo键灯快闪进行配对链接\n \n",
                             u.font(18), MessageCard::kTextColor);

    btnConfirm_ = addTextButton(*card, u(110, 210, 200, 40), "确定", u.boldFont(18), Color::white(),
                                [this] { notify(&NVDialogDelegate::onBtnConfirm, requestCode_); });
    btnConfirm_->setFillColor(Color::rgb(0, 116, 255), ButtonState::Normal);
    btnConfirm_->setFillColor(Color::rgb(125, 215, 250), ButtonState::Highlighted);
    btnConfirm_->setFillColor(Color::rgb(204, 204, 204), ButtonState::Disabled);
    btnConfirm_->setCornerRadius(u(5));
    btnConfirm_->setClipsToBounds(true);
}

void NVFloatingDialog::showDialogTitle(std::string title, std::string message, std::string button, ConfirmState state) {
    requestCode_ = kNoRequest;
    labelTitle_->setText(std::move(title));
    NVUtils::setTopAlignmentWithText(*lableContent_, std::move(message), std::numeric_limits<double>::infinity());
    if (state != ConfirmState::Unchanged) {
        btnConfirm_->setEnabled(state == ConfirmState::Enabled);
        btnConfirm_->setTitle(std::move(button));
    }
}

void NVFloatingDialog::setTextAlignment(TextAlignment alignment) {
    lableContent_->setAlignment(alignment);
}

}  // namespace nv
