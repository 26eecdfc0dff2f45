#include "ui/widgets/two_button_dialog.h"

#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/dialog_controls.h"

namespace nv {
namespace {

constexpr double kMessageHeight = 100;

void outline(View& view) {
    view.setBorder(1, Color::grey(0.5));
}

Button* addChoice(View& box, Rect frame, std::string title, Action action) {
    Button* button =
        addTextButton(box, frame, std::move(title), Scale::editor().font(37), Color::black(), std::move(action));
    button->setTitleColor(Color::rgb(0, 0, 255), ButtonState::Highlighted);
    outline(*button);
    return button;
}

}  // namespace

NVCFGDialog::NVCFGDialog() {
    const Scale u = Scale::editor();
    View* box = addDialogBox(*this, colors::kThinVeil, Rect::around(landscapeBounds().center(), u.size(782, 400)),
                             Color::white());
    outline(*box);
    message_ = addLabel(*box, u(50, 100, 682, kMessageHeight), {}, u.font(37), Color::black(), TextAlignment::Center);
    btn1_ =
        addChoice(*box, u(0, 290, 391, 110), "取消", [this] { notify(&NVCFGDialogDelegate::onDialogBtn1, actionID_); });
    btn2_ = addChoice(*box, u(391, 290, 391, 110), "确定",
                      [this] { notify(&NVCFGDialogDelegate::onDialogBtn2, actionID_); });
}

void NVCFGDialog::show(std::string message, std::string btn1, std::string btn2, Color color1, Color color2) {
    NVUtils::setTopAlignmentWithText(*message_, std::move(message), Scale::editor()(kMessageHeight));
    btn1_->setTitle(std::move(btn1));
    btn1_->setTitleColor(color1);
    btn2_->setTitle(std::move(btn2));
    btn2_->setTitleColor(color2);
}

}  // namespace nv
