#include "ui/property/key/display_toggle.h"

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {

DisplayToggle::DisplayToggle() : View(Scale::editor()(32, 30, 163, 78)) {
    const Scale u = Scale::editor();
    picture_ = add<ImageView>(u(0, 0, 78, 78));
    button_ = addTextButton(*this, u(0, 5, 163, 70), {}, u.font(37), colors::kHelpText,
                            [this] { updateTopBtnDisplay(!keyShown_); });
    button_->setTitleAlignment(TextAlignment::Right);
    button_->setTitleColor(colors::kAccent, ButtonState::Highlighted);
    updateTopBtnDisplay(keyShown_);
}

void DisplayToggle::updateTopBtnDisplay(bool shown) {
    keyShown_ = shown;
    button_->setTitle(shown ? "显示" : "隐藏");
    picture_->setImage(NVUtils::getImgaeFromBundle(shown ? "floatingsetting_display" : "floatingsetting_notdisplay"));
}

}  // namespace nv
