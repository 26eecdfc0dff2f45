#include "ui/panels/macro/macro_marker.h"

#include <string>

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kSize{68, 68};
/// A dark badge on the bottom edge, since the key's label and rim are as white as the number.
constexpr Rect kNumberFrame{9, 40, 50, 28};
constexpr double kNumberFontSize = 23;

}  // namespace

NVCFGFloatingMacroItem::NVCFGFloatingMacroItem(int index, int keyId, std::string_view picture,
                                               const NVCFGSubPropertyMacro& action)
    : ImageView({}, NVUtils::getImgaeFromBundle(picture)),
      key_id(keyId),
      propertyKey(action),
      index_(index),
      labelNum_(addLabel(*this, {}, std::to_string(number()), {}, Color::white(), TextAlignment::Center)) {
    labelNum_->setBackgroundColor(colors::kDeepSurface);
    setInteractive(true);
    setCenter(screenPosition({action.x, action.y}));
    setScale(1);
}

void NVCFGFloatingMacroItem::setScale(double factor) {
    const Scale u = Scale::editor();
    setFrame(Rect::around(center(), u(kSize * factor)));
    labelNum_->setFrame(u(kNumberFrame * factor));
    labelNum_->setCornerRadius(labelNum_->frame().height / 2);
    labelNum_->setBorder(u(factor), colors::kAccent);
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
