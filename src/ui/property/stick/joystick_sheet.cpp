#include "ui/property/stick/joystick_sheet.h"

namespace nv {
namespace {

constexpr StepperRow::Range kDelayRange{0, 6};
constexpr StepperRow::Range kResetRange{kNoStrength, kStrongest};

constexpr HelpTopic kShieldKeyTopic{
    "屏蔽摇杆键", "屏蔽摇杆键功能介绍",
    "选择后按住按键可屏蔽摇杆当前的移动，松开按键后摇杆恢复。\n\n"
    "例：在QQ飞车推动摇杆入弯时点击屏蔽摇杆键，相当于瞬间推动两次摇杆，可实现甩尾漂移。"};
constexpr HelpTopic kResetRadiusTopic{
    "归零半径", "归零半径功能介绍",
    "松开摇杆时，摇杆归零的半径大小。\n\n"
    "例：在王者荣耀中，将归零半径和摇杆半径设置为相同数值，可实现移动摇杆控制技能方向，松开摇杆快速释放技能。"};

}  // namespace

JoystickSheet::JoystickSheet(Size paneSize, EditorFrame& editor, const KeyNaming& naming) : StickSheet(paneSize) {
    radius_ = addRadiusRow(StepperRow::kDefaultStrength);
    addHeading(*this, {845, 68, 300, 37}, "延时响应");
    delay_ = add<StepperRow>(StepperRow::compact(kRightColumn, 156).withValueTop(159), kDelayRange, 0);
    addSeparator(*this, 273);

    fillAdvancedBlock(addAdvancedBlock({.checkBoxTop = 333, .top = 420, .height = 786, .helpShift = 766, .pages = 1.7}),
                      editor, naming);
    addHelp({450, 510, 591},
            "模拟游戏里的虚拟摇杆，选择以后将摇杆映射图标拖到相应位置，并调节半径至和游戏摇杆差不多大小，"
            "可以用摇杆控制人物移动。");
}

void JoystickSheet::fillAdvancedBlock(View& block, EditorFrame& editor, const KeyNaming& naming) {
    switchKeys_.emplace(block, SwitchKeys::kRadius, editor, naming);

    addSeparator(block, 430, 312, 80);
    addHelpTopic(block, 490, kShieldKeyTopic, editor.help());
    shieldKey_ = block.add<KeySlot>(Point{450, 494}, editor.keyCapture(), naming);

    addSeparator(block, 613, 312, 80);
    addHelpTopic(block, 673, kResetRadiusTopic, editor.help());
    resetRadius_ = block.add<StepperRow>(StepperRow::compact({450, 547, 850, 954}, 675), kResetRange, 0);
}

void JoystickSheet::setMinusStop(int stop) {
    delay_->setMinusStop(stop);
    resetRadius_->setMinusStop(stop);
}

void JoystickSheet::load(const NVCFGPropertyJS& stick) {
    radius_->setValue(stick.radius);
    delay_->setValue(stick.start_delay);
    switchKeys_->load(stick.r_link_keys);
    shieldKey_->setKey(stick.shield_key ? stick.shield_key->key_id : kNoKey);
    resetRadius_->setValue(stick.ban);
    setAdvancedOpen(!stick.r_link_keys.empty() || stick.shield_key || stick.ban >= 0);
}

void JoystickSheet::save(NVCFGPropertyJS& stick) const {
    stick.type = StickMode::Joystick;
    stick.radius = radius_->value();
    stick.start_delay = delay_->value();
    if (isAdvancedOpen()) {
        stick.r_link_keys = switchKeys_->keys();
        stick.shield_key = shieldKey_->storedKey();
        stick.ban = resetRadius_->value();
    } else {
        stick.r_link_keys.clear();
        stick.shield_key.reset();
        stick.ban = kNotSet;
    }
}

}  // namespace nv
