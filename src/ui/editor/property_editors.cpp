#include "ui/editor/property_editors.h"

#include "config/preferences.h"
#include "ui/editor/icon_records.h"

namespace nv {
namespace {

constexpr double kConfirmedScale = 2;

}  // namespace

void PropertyEditors::showFramePropertyKey(Icon& icon) {
    const bool isMouseView = kind_ == ControllerKind::KeyboardMouse && icon.key_id == keyboard::kMouseView;
    if (!isStickKey(icon.key_id, kind_) && !isMouseView) {
        panels_.open<NVCFGFloatingKeyProperty>(this, icon).setCurSize(board_.getMacroActionCount(icon));
    }
    preferences().setIsTouchConfig(true);
}

void PropertyEditors::onFKPClose(Icon& /*icon*/) {
    panels_.close<NVCFGFloatingKeyProperty>();
}

void PropertyEditors::onFKPFinish(Icon& icon) {
    panels_.close<NVCFGFloatingKeyProperty>();
    showConfirmedKey(icon);
}

void PropertyEditors::onFKPMacro(Icon& icon) {
    onFKPFinish(icon);
}

void PropertyEditors::showConfirmedKey(Icon& icon) {
    if (const NVCFGPropertyMacro* macro = macroOf(icon)) {
        icon.setCenter(macroCenter(*macro).value_or(icon.center()));
    }
    icon.setScale(kConfirmedScale);
    controls_.showSettingPanelAll();
}

}  // namespace nv
