#include "ui/widgets/help_dialog.h"

#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/dialog_controls.h"

namespace nv {

NVCFGDialogFunctionHelp::NVCFGDialogFunctionHelp() {
    const Scale u = Scale::editor();
    View* box =
        addDialogBox(*this, colors::kVeil, centeredAcrossScreen(u(135), u.size(782, 782)), colors::kDialogSurface);
    title_ = addLabel(*box, u(52, 37, 500, 31), {}, u.font(31), Color::white());
    addBox(*box, {0, u(85), box->frame().width, 1}, colors::kSeparator);
    desc_ = addLabel(*box, u(74, 179, 634, 400), {}, u.font(31), Color::white());

    Button* confirm = addTextButton(*box, u(193, 607, 396, 94), "确定", u.font(37), Color::black(),
                                    [this] { notify(&NVCFGDialogFunctionHelpDelegate::onDialogFunctionHelpClose); });
    confirm->setTitleColor(colors::kAccent, ButtonState::Highlighted);
    confirm->setBackgroundColor(colors::kLightButton);
    confirm->setCornerRadius(u(5));
}

void NVCFGDialogFunctionHelp::show(std::string title, std::string desc) {
    title_->setText(std::move(title));
    NVUtils::setTopAlignmentWithText(*desc_, std::move(desc), Scale::editor()(450));
}

}  // namespace nv
