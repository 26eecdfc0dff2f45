#include "ui/property/stick/mode_sheets.h"

namespace nv {
namespace {

constexpr double kViewModePages = 1.3;
constexpr double kDirectionModePages = 1.7;
constexpr int kDefaultDirectionRadius = 50;

}  // namespace

ViewModeSheet::ViewModeSheet(Size paneSize, EditorFrame& editor, const KeyNaming& naming)
    : StickSheet(paneSize, kViewModePages), sensitivity_(add<SensitivityPair>()) {
    addSeparator(*this, 619);
    View& block = addAdvancedBlock({.checkBoxTop = 680, .top = 767, .height = 400, .helpShift = 423, .pages = 1.8});
    switchKeys_.emplace(block, SwitchKeys::kSensitivity, editor, naming);
    addHelp({804, 865, 946},
            "适用于穿越火线、荒野行动等射击游戏，选择后可用摇杆控制视角。\n"
            "例：在射击游戏中，将左右方向灵敏度调大，上下方向灵敏度调小，即可实现快速调整视角但不会眩晕的情况。\n"
            "注：摇杆图标建议放在屏幕中心偏右视角控制区域。");
}

void ViewModeSheet::load(const NVCFGPropertyJS& stick) {
    // A stick without a sensitivity shows the speed that it plays at, and keeps it through a confirm.
    sensitivity_->load({playedStickSensitivity(stick.senty_x), playedStickSensitivity(stick.senty_y)});
    // Here the lock follows the values as the rows show them.
    const Sensitivity shown = sensitivity_->value();
    sensitivity_->setLocked(shown.horizontal == shown.vertical);

    switchKeys_->load(stick.r_link_keys);
    setAdvancedOpen(!stick.r_link_keys.empty());
}

void ViewModeSheet::save(NVCFGPropertyJS& stick) const {
    stick.type = StickMode::View;
    stick.senty_x = sensitivity_->value().horizontal;
    stick.senty_y = sensitivity_->value().vertical;
    stick.r_link_keys.clear();
    if (isAdvancedOpen()) {
        stick.r_link_keys = switchKeys_->keys();
    }
}

KeyModeSheet::KeyModeSheet(Size paneSize) : StickSheet(paneSize) {
    addIntroduction("左摇杆默认映射到按键上下左右，右摇杆默认应用到ABXY");
}

void KeyModeSheet::save(NVCFGPropertyJS& stick) const {
    stick.type = StickMode::Key;
}

DirectionModeSheet::DirectionModeSheet(Size paneSize)
    : StickSheet(paneSize, kDirectionModePages), radius_(addRadiusRow(kDefaultDirectionRadius)) {
    addHelp({273, 333, 417},
            "适合MOBA类游戏使用，将摇杆图标放在指向性技能位置，旋转摇杆可控制技能方向，松开摇杆就可以释放技能。");
}

void DirectionModeSheet::load(const NVCFGPropertyJS& stick) {
    radius_->setValue(stick.radius);
}

void DirectionModeSheet::save(NVCFGPropertyJS& stick) const {
    stick.type = StickMode::Direction;
    stick.radius = radius_->value();
}

}  // namespace nv
