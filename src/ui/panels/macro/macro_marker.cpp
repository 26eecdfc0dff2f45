#include "ui/panels/macro/macro_marker.h"

#include <string>

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kSize{68, 68};
constexpr Rect kNumberFrame{9, 40, 50, 28};
/// The key's label and rim are as white as the number, so it gets a dark badge, just large enough for two digits.
constexpr Rect kBadgeFrame{17, 45, 34, 23};
constexpr double kNumberFontSize = 23;

}  // namespace

NVCFGFloatingMacroItem::NVCFGFloatingMacroItem(int index, int keyId, std::string_view picture,
                                               const NVCFGSubPropertyMacro& action)
    : ImageView({}, NVUtils::getImgaeFromBundle(picture)),
      key_id(keyId),
      propertyKey(action),
      index_(index),
      badge_(addBox(*this, {}, colors::kDeepSurface)),
      labelNum_(addLabel(*this, {}, std::to_string(number()), {}, Color::white(), TextAlignment::Center)) {
    badge_->setInteractive(false);
    setInteractive(true);
    setCenter(screenPosition({action.x, action.y}));
    setScale(1);
}

void NVCFGFloatingMacroItem::setScale(double factor) {
    const Scale u = Scale::editor();
    setFrame(Rect::around(center(), u(kSize * factor)));
    badge_->setFrame(u(kBadgeFrame * factor));
    badge_->setCornerRadius(badge_->frame().height / 2);
    labelNum_->setFrame(u(kNumberFrame * factor));
    labelNum_->setFont(u.font(kNumberFontSize * factor));
}

NVCFGSubPropertyMacro NVCFGFloatingMacroItem::placedAction() const {
    // The macro editor's size and not the screen's, which may just have changed under the markers.
    const Size size = superview()->frame().size();
    NVCFGSubPropertyMacro action = propertyKey;
    action.x = static_cast<float>(center().x / size.width);
    action.y = static_cast<float>(center().y / size.height);
    return action;
}

}  // namespace nv
