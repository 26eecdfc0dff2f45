#include "ui/widgets/key_icon.h"

#include "ui/widgets/panel.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr double kButtonSide = 68;
constexpr double kStickSide = 150;
constexpr Color kMacroShade = Color::rgb(0, 255, 0, 0.5);

}  // namespace

double NVCFGFloatingItem::baseSide(int keyId) {
    static_assert(int{keyboard::kWasd} == int{gamepad::kLeftStick});
    const bool large = keyId == gamepad::kLeftStick || keyId == gamepad::kRightStick || keyId == keyboard::kMouseView;
    return large ? kStickSide : kButtonSide;
}

NVCFGFloatingItem::NVCFGFloatingItem(Rect frame, int keyId, std::string_view image)
    : ImageView(frame), key_id(keyId), originRect(frame) {
    setInteractive(true);
    updateImage(image);
}

void NVCFGFloatingItem::updateImage(std::string_view image) {
    setImage(NVUtils::getImgaeFromBundle(image));
}

void NVCFGFloatingItem::setScale(double factor) {
    const double side = Scale::editor()(baseSide(key_id)) * factor;
    setFrame(Rect::around(center(), {side, side}));

    dismiss(shadeView_);
    if (key_type == Record::Macro) {
        shadeView_ = addBox(*this, bounds(), kMacroShade, side / 2);
        shadeView_->setInteractive(false);
    }
}

}  // namespace nv
