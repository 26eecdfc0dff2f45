#include "ui/widgets/check_box.h"

#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kBoxSide = 47;
constexpr double kTitleLeft = 61;

}  // namespace

NVUICheckBox::NVUICheckBox(Rect frame, std::string title) : Button(frame) {
    setTitle(std::move(title));
    setFont(Scale::editor().font(36));
    setTitleColor(colors::kLightText);
    setImage(NVUtils::getImgaeFromBundle("floatingsetting_checkbox_no"));
    setImage(NVUtils::getImgaeFromBundle("floatingsetting_checkbox_yes"), ButtonState::Selected);
}

void NVUICheckBox::onToggle(std::function<void(bool checked)> handler) {
    onPress(*this, [this, handler = std::move(handler)] {
        setSelected(!isSelected());
        if (handler) {
            handler(isSelected());
        }
    });
}

Rect NVUICheckBox::imageRect(Rect bounds) const {
    const double side = Scale::editor()(kBoxSide);
    return {0, (bounds.height - side) / 2, side, side};
}

Rect NVUICheckBox::titleRect(Rect bounds) const {
    const double left = Scale::editor()(kTitleLeft);
    return {left, 0, bounds.width - left, bounds.height};
}

}  // namespace nv
