#include "ui/widgets/type_cell.h"

#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/notched_screen.h"
#include "ui/widgets/scale.h"

namespace nv {

NVCFGFloatingKeyPropertyTypeCell::NVCFGFloatingKeyPropertyTypeCell(Kind kind, std::string title) {
    const Scale u = Scale::editor();
    titleLable_ = addLabel(*this, u(110, 35, 250, 40), std::move(title), u.font(37), colors::kDimText);
    stateImage_ = addPicture(*this, u(28, 14, 78, 78),
                             kind == Kind::Main ? "floatingsetting_icon_current" : "floatingsetting_icon_selected");
    updateBtn_ = addPictureButton(*this, u(isNotchedScreen() ? 700 : 680, 28, 50, 50), "floatingsetting_icon_update");
    updateBtn_->setHidden(true);
}

void NVCFGFloatingKeyPropertyTypeCell::updateState(bool selected) {
    stateImage_->setHidden(!selected);
    titleLable_->setTextColor(selected ? colors::kAccent : colors::kDimText);
    setBackgroundColor(selected ? colors::kRaisedSurface : Color::clear());
}

void NVCFGFloatingKeyPropertyTypeCell::updateWidth(double width) {
    titleLable_->setSize({width, titleLable_->frame().height});
}

}  // namespace nv
