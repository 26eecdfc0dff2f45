#include "ui/property/key/fps_sheets.h"

namespace nv {
namespace {

constexpr StepperRow::Range kAssistRange{kNoStrength, kStrongest};
constexpr int kDefaultAssist = 10;

}  // namespace

MotionSheet::MotionSheet(Size paneSize) : KeySheet(paneSize, kPages), sensitivity_(add<SensitivityPair>()) {
    addSeparator(*this, 620);
}

void MotionSheet::load(const NVCFGPropertyKey& key) {
    // Each sensitivity shows the speed that it plays at, and keeps it through a confirm. The lock tells whether the
    // stored values are the same, so 200 and 127 are not locked although both play at 127.
    sensitivity_->load({key.senty_x, key.senty_y}, playedSensitivity);
}

void MotionSheet::select(const KeyTypeEntry& /*entry*/) {
    sensitivity_->reload();
}

void MotionSheet::save(NVCFGPropertyKey& key) const {
    key.senty_x = sensitivity_->value().horizontal;
    key.senty_y = sensitivity_->value().vertical;
}

MotionViewSheet::MotionViewSheet(Size paneSize) : MotionSheet(paneSize) {
    withRightStick_ = addCheckBox(*this, {78, 680, 300, 64}, "右摇杆联动");
    withRightStick_->setSelected(true);
    addHelp({804, 864, 945}, kMotionViewHelp);
}

void MotionViewSheet::load(const NVCFGPropertyKey& key) {
    MotionSheet::load(key);
    withRightStick_->setSelected(key.sub_type != view_sub_type::kWithoutRightStick);
}

void MotionViewSheet::save(NVCFGPropertyKey& key) const {
    MotionSheet::save(key);
    key.sub_type = withRightStick_->isSelected() ? view_sub_type::kWithRightStick : view_sub_type::kWithoutRightStick;
}

MotionShootSheet::MotionShootSheet(Size paneSize, HelpPresenter& help, bool fairPlay)
    : MotionSheet(paneSize), fairPlay_(fairPlay) {
    addAssistRow(addAdvancedBlock({.checkBoxTop = 680, .top = 767, .height = 100, .helpShift = 100, .pages = kPages}),
                 help);
    addHelp({800, 860, 939},
            "体感射击可以实现和体感视角一样的效果，如果两种属性同时配置，体感射击优先起作用。\n"
            "例1：可以把体感射击按键放在游戏射击键上，同时控制体感和射击，扫射更精准。\n"
            "例2：将小眼睛的按键设置为体感射击，可以用体感看视野。\n"
            "例3：将拾取键设置为体感射击，左右灵敏度调至最小，可通过上下晃动手柄滑动拾取列表。");
}

void MotionShootSheet::addAssistRow(View& block, HelpPresenter& help) {
    addHeading(block, {78, 36, 200, 37}, "辅助射击");
    addHelpButton(block, {270, 23}, [&help] {
        help.showDialogFunctionHelp("辅助射击功能介绍",
                                    "开启辅助射击后，按住按键视角会自动下划，可调整数值来控制下划幅度。");
    });
    assist_ = block.add<StepperRow>(StepperRow::compact({430, 527, 830, 934}, 25), kAssistRange, kDefaultAssist);

    if (fairPlay_) {
        const Scale u = Scale::editor();
        addCover(block, block.bounds().inset(u(78), 0), [&help] { help.showFairPlayNotice(); })->setCornerRadius(u(5));
    }
}

void MotionShootSheet::load(const NVCFGPropertyKey& key) {
    MotionSheet::load(key);
    if (key.speedy_gua >= 0) {
        assist_->setValue(key.speedy_gua);
        setAdvancedOpen(true);
    }
}

void MotionShootSheet::save(NVCFGPropertyKey& key) const {
    MotionSheet::save(key);
    key.speedy_gua = isAdvancedOpen() && !fairPlay_ ? assist_->value() : kNotSet;
}

RightStickViewSheet::RightStickViewSheet(Size paneSize) : KeySheet(paneSize) {
    addHeading(*this, 68, "灵敏度");
    sensitivity_ = add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, StepperRow::kDefaultStrength);
    addHelp({320, 374, 456},
            "适用于绝地求生等吃鸡游戏，选择后将按键放到“小眼睛”上，按住按键移动右摇杆可查看周围视野。");
}

void RightStickViewSheet::load(const NVCFGPropertyKey& key) {
    sensitivity_->setValue(key.radius);
}

void RightStickViewSheet::save(NVCFGPropertyKey& key) const {
    key.radius = sensitivity_->value();
    key.js_link = stick_link::kRightStickViewBase;
}

}  // namespace nv
