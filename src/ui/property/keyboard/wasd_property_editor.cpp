#include "ui/property/keyboard/wasd_property_editor.h"

#include "ui/property/stick/joystick_sheet.h"

namespace nv {

NVCFGFloatingKBWASDProperty::NVCFGFloatingKBWASDProperty(NVCFGFloatingItem& key)
    : IconEditor(key, KeyNaming::keyboardMouse(), "属性设置") {
    View& pane = addPane({});
    sheet_ = pane.add<JoystickSheet>(pane.frame().size(), *this, naming());
    if (key.propertyJS && key.propertyJS->type == StickMode::Joystick) {
        sheet_->load(*key.propertyJS);
    }
    sheet_->showAlone();
}

void NVCFGFloatingKBWASDProperty::onCancel() {
    notify(&NVCFGFloatingKBWASDPropertyDelegate::onKBWASDClose, selfKey());
}

void NVCFGFloatingKBWASDProperty::onConfirm() {
    sheet_->save(placeRecord(selfKey().propertyJS));
    notify(&NVCFGFloatingKBWASDPropertyDelegate::onKBWASDFinish, selfKey());
}

}  // namespace nv
