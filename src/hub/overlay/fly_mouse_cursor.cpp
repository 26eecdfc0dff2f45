#include "hub/overlay/fly_mouse_cursor.h"

#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Rect kFrame{0, 0, 60, 73};

}  // namespace

FlyMouseCursor::FlyMouseCursor(View& parent)
    : picture_(NVUtils::getImgaeFromBundle("floating_cursor")),
      clickPicture_(NVUtils::getImgaeFromBundle("floating_cursor_click")),
      flymouse_(parent.add<ImageView>(Scale::editor()(kFrame), picture_)) {
    hide();
}

void FlyMouseCursor::show(Point position, bool clicking) {
    flymouse_->setOrigin(screenPosition(position));
    flymouse_->setImage(clicking ? clickPicture_ : picture_);
    flymouse_->setHidden(false);
    bringToFront();
}

}  // namespace nv
