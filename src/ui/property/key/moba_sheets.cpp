#include "ui/property/key/moba_sheets.h"

#include "platform/core/log.h"

namespace nv {
namespace {

LinkedStick linkedStickOf(KeyType type) {
    return type == KeyType::LeftStickLink    ? LinkedStick::Left
           : type == KeyType::RightStickLink ? LinkedStick::Right
                                             : LinkedStick::Smart;
}

}  // namespace

void StickLinkSheet::load(const NVCFGPropertyKey& key) {
    form_.load(linkedStickOf(key.type), key.radius, key.js_link);
}

void StickLinkSheet::select(const KeyTypeEntry& entry) {
    form_.select(linkedStickOf(entry.type));
}

void StickLinkSheet::save(NVCFGPropertyKey& key) const {
    key.radius = form_.radius();
    key.js_link = form_.jsLink();
}

MapViewSheet::MapViewSheet(Size paneSize) : KeySheet(paneSize, 1.2) {
    addHeading(*this, 68, "灵敏度");
    sensitivity_ = add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, StepperRow::kDefaultStrength);
    sensitivity_->addEndCaptions(231, "慢", "快");

    addSeparator(*this, 300);
    stickMoveOnly_ = addCheckBox(*this, {78, 360, 300, 64}, "拨动摇杆生效");
    stickMoveOnly_->setSelected(true);

    addHelp({484, 522, 603},
            "适用于王者荣耀等需要滑动屏幕查看地图的游戏，选择后将按键拖到屏幕右上方，"
            "按住按键的同时移动摇杆查看地图视野。\n\n"
            " 拨动摇杆生效：勾选后，仅按 LT 不产生点击事件，只有拨动右摇杆才触发拖动屏幕。"
            "避免王者荣耀按 LT 时视野卡住的问题。");
}

void MapViewSheet::load(const NVCFGPropertyKey& key) {
    sensitivity_->setValue(key.radius);
    stickMoveOnly_->setSelected((key.js_link & stick_link::kStickMoveOnly) != 0);
}

void MapViewSheet::save(NVCFGPropertyKey& key) const {
    key.radius = sensitivity_->value();
    key.js_link = stick_link::kMapViewBase | (stickMoveOnly_->isSelected() ? stick_link::kStickMoveOnly : 0);
    platform::log("save radius={}", key.radius);
    platform::log("save js_link={}", key.js_link);
}

}  // namespace nv
