#include "ui/editor/property_editors.h"

#include "config/preferences.h"
#include "platform/core/log.h"
#include "ui/editor/icon_records.h"

namespace nv {
namespace {

constexpr double kConfirmedScale = 2;

}  // namespace

void PropertyEditors::showFramePropertyKey(Icon& icon) {
    const bool isKeyboard = kind_ == ControllerKind::KeyboardMouse;
    if (isKeyboard && icon.key_id == keyboard::kWasd) {
        panels_.open<NVCFGFloatingKBWASDProperty>(this, icon);
    } else if (isKeyboard && icon.key_id == keyboard::kMouseView) {
        panels_.open<NVCFGFloatingKBMouseProperty>(this, icon);
    } else if (isStickKey(icon.key_id, kind_)) {
        panels_.open<NVCFGFloatingJSProperty>(this, icon);
    } else {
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
    panels_.close<NVCFGFloatingKeyProperty>();
    onMacroSetting(icon);
}

NVCFGFloatingMacroSetting& PropertyEditors::onMacroSetting(Icon& icon) {
    macroKey_ = &icon;
    controls_.hideSettingPanelAll();
    return panels_.open<NVCFGFloatingMacroSetting>(this, icon, board_.getMacroActionCount(icon));
}

std::optional<PropertyEditors::MacroEdit> PropertyEditors::macroEdit() const {
    const auto* editor = panels_.find<NVCFGFloatingMacroSetting>();
    if (!editor || !macroKey_ || !macroKey_->propertyMacro) {
        return std::nullopt;
    }
    return MacroEdit{*macroKey_->propertyMacro, editor->actions()};
}

void PropertyEditors::onMacroSettionDone(Icon& icon) {
    panels_.close<NVCFGFloatingMacroSetting>();
    showConfirmedKey(icon);
}

void PropertyEditors::onMacroSettionCancel() {
    panels_.close<NVCFGFloatingMacroSetting>();
    controls_.showSettingPanelAll();
    if (macroKey_) {
        showFramePropertyKey(*macroKey_);
    }
}

void PropertyEditors::onKBMouseClose(Icon& icon) {
    if (const auto& key = icon.propertyKey) {
        platform::log("onFKPClose type={},sub_type={},x={:f},y={:f},show={},click_times={}",
                      static_cast<int>(key->type), key->sub_type, key->x, key->y, key->show, key->click_times);
    }
    panels_.close<NVCFGFloatingKBMouseProperty>();
}

void PropertyEditors::showConfirmedKey(Icon& icon) {
    if (const NVCFGPropertyMacro* macro = macroOf(icon)) {
        icon.setCenter(macroCenter(*macro).value_or(icon.center()));
    }
    icon.setScale(kConfirmedScale);
    controls_.showSettingPanelAll();
}

}  // namespace nv
