#include "ui/widgets/dialog_controls.h"

#include <utility>

#include "ui/widgets/scale.h"

namespace nv {

View* addDialogBox(View& dialog, Color veil, Rect frame, Color color) {
    View* backdrop = addBox(dialog, landscapeBounds(), veil);
    View* box = addBox(*backdrop, frame, color, Scale::editor()(15));
    box->setClipsToBounds(true);
    return box;
}

Rect centeredAcrossScreen(double top, Size size) {
    return Rect::at({(longSide() - size.width) / 2, top}, size);
}

Rect largeDialogFrame() {
    return Rect::around(landscapeBounds().center(), {0.75 * longSide(), 0.9 * shortSide()});
}

MessageCard::MessageCard(Rect frame, Rect closeButton, Action onClose) : View(frame) {
    constexpr double kCornerRadiusInPoints = 8;
    setBackgroundColor(Color::white());
    setCornerRadius(kCornerRadiusInPoints);

    Button* close = addPictureButton(*this, closeButton, "icon_btn_close", std::move(onClose));
    close->setCornerRadius(Scale::dialog()(5));
    close->setClipsToBounds(true);
}

Label* MessageCard::addTitle(double top, std::string text) {
    const Scale u = Scale::dialog();
    return addLabel(*this, u(15, top, u.toUnits(frame().width) - 30, 22), std::move(text), u.boldFont(22), kTitleColor,
                    TextAlignment::Center);
}

}  // namespace nv
