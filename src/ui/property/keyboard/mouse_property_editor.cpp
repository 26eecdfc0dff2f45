#include "ui/property/keyboard/mouse_property_editor.h"

#include "ui/forms/sensitivity_pair.h"
#include "ui/forms/sheet.h"

namespace nv {
namespace {

constexpr double kPages = 1.2;

}  // namespace

NVCFGFloatingKBMouseProperty::NVCFGFloatingKBMouseProperty(NVCFGFloatingItem& key)
    : IconEditor(key, KeyNaming::keyboardMouse(), "键属性设置") {
    createViewFPSView(addPane({}));
    if (const auto& record = key.propertyKey) {
        sensitivity_->load({playedSensitivity(record->senty_x), playedSensitivity(record->senty_y)});
    }
}

void NVCFGFloatingKBMouseProperty::createViewFPSView(View& pane) {
    auto* sheet = pane.add<Sheet>(pane.frame().size(), kPages);
    sensitivity_ = sheet->add<SensitivityPair>();
    sheet->addHelp({620, 680, 761}, kMotionViewHelp);
    sheet->showAlone();
}

void NVCFGFloatingKBMouseProperty::saveData() {
    NVCFGPropertyKey& key = placeRecord(selfKey().propertyKey);
    key.type = KeyType::MotionView;
    key.sub_type = kNotSet;
    key.senty_x = sensitivity_->value().horizontal;
    key.senty_y = sensitivity_->value().vertical;
}

void NVCFGFloatingKBMouseProperty::onCancel() {
    notify(&NVCFGFloatingKBMousePropertyDelegate::onKBMouseClose, selfKey());
}

void NVCFGFloatingKBMouseProperty::onConfirm() {
    saveData();
    notify(&NVCFGFloatingKBMousePropertyDelegate::onKBMouseFinish, selfKey());
}

}  // namespace nv
