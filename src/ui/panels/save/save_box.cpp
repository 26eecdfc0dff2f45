#include "ui/panels/save/save_box.h"

#include "ui/forms/form_controls.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/dialog_controls.h"

namespace nv {

SaveBox::SaveBox(Color veil) {
    const Scale u = Scale::editor();
    box_ = addDialogBox(*this, veil, centeredAcrossScreen(u(149), u.size(960, 532)), colors::kDialogSurface);

    const Rect left{0, u(407), (u(960) - kHairline) / 2, u(125)};
    addBox(*box_, {0, left.y - kHairline, u(960), kHairline}, colors::kDimText);
    addBox(*box_, {left.right(), left.y, kHairline, left.height}, colors::kDimText);

    topBarBtnCancel_ = addTextButton(*box_, left, {}, u.font(37), colors::kHelpText, [this] { onCancel(); });
    topBarBtnCancel_->setTitleColor(colors::kAccent, ButtonState::Highlighted);
    topBarBtnComfirm_ = addTextButton(*box_, left.translated({left.width + kHairline, 0}), {}, u.font(37),
                                      colors::kAccent, [this] { onConfirm(); });
}

}  // namespace nv
