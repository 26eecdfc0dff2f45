#include "ui/widgets/type_cell.h"

#include <utility>

#include "platform/views/screen.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

/// The list is wider on a display of this many pixels, which has a notch.
constexpr Size kNotchedDisplay{2436, 1125};

bool isNotchedDisplay() {
    return landscapeBounds().size() * platform::Screen::density() == kNotchedDisplay;
}

}  // namespace

NVCFGFloatingKeyPropertyTypeCell::NVCFGFloatingKeyPropertyTypeCell(Kind kind, std::string title) {
    const Scale u = Scale::editor();
    titleLable_ = addLabel(*this, u(110, 35, 250, 40), std::move(title), u.font(37), colors::kDimText);
    stateImage_ = addPicture(*this, u(28, 14, 78, 78),
                             kind == Kind::Main ? "floatingsetting_icon_current" : "floatingsetting_icon_selected");
    updateBtn_ = addPictureButton(*this, u(isNotchedDisplay() ? 700 : 680, 28, 50, 50), "floatingsetting_icon_update");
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
