#include "ui/menu/card_panel.h"

#include "platform/views/screen.h"

namespace nv {

CardPanel::CardPanel(Scale (*scale)(), Size size) : card_(add(Rect::around(bounds().center(), scale()(size)))) {
    screenObservation_ = platform::kScreenDidChange.observe([this, scale, size] {
        setFrame(landscapeBounds());
        card_->setCenter(bounds().center());
        card_->setScale(scale()(size.width) / card_->frame().width);
    });
}

}  // namespace nv
