#include "ui/property/key/touch_sheets.h"

namespace nv {
namespace {

constexpr int kRapidClickDuration = 5;

constexpr StepperRow::Range kClicksPerSecond{1, 20};
constexpr int kDefaultClicksPerSecond = 4;

constexpr StepperRow::Range kPressSteps{0, 100};
constexpr int kDefaultPressSteps = 2;

constexpr Sheet::HelpLayout kHelpUnderOneRow{274, 338, 419};

}  // namespace

DescriptionSheet::DescriptionSheet(Size paneSize) : KeySheet(paneSize) {
    addIntroduction();
}

void DescriptionSheet::select(const KeyTypeEntry& entry) {
    setHelpText(std::string(entry.description));
}

void DescriptionSheet::save(NVCFGPropertyKey& key) const {
    if (key.sub_type == click_sub_type::kRapid) {
        key.duration = kRapidClickDuration;
    }
}

ContinuousClickSheet::ContinuousClickSheet(Size paneSize) : KeySheet(paneSize) {
    StepperRow::Layout row = StepperRow::wide(149);
    row.slider = row.slider.inset(0, 2);

    addHeading(*this, 68, "每秒点击次数");
    clickTimes_ = add<StepperRow>(row, kClicksPerSecond, kDefaultClicksPerSecond);
    addHelp(kHelpUnderOneRow,
            "按住按键后可实现连续快速点击的效果。例：在绝地求生里SKS的速点。\n"
            "注：请根据游戏调整合适的数值，设置次数过多游戏可能响应不过来，并不是越多越好。游戏开高帧率效果更佳。");
}

void ContinuousClickSheet::load(const NVCFGPropertyKey& key) {
    clickTimes_->setValue(key.click_times);
}

void ContinuousClickSheet::save(NVCFGPropertyKey& key) const {
    key.click_times = clickTimes_->value();
}

PressClickSheet::PressClickSheet(Size paneSize) : KeySheet(paneSize) {
    addHeading(*this, 68, "时长");
    duration_ = add<StepperRow>(StepperRow::wide(149), kPressSteps, kDefaultPressSteps, StepperRow::seconds);
    duration_->setMinusStop(1);
    duration_->addUnit("秒");
    duration_->onChange([this](int steps) { stepsBySubType_[subType_] = steps; });
    addHelp(kHelpUnderOneRow);
}

void PressClickSheet::load(const NVCFGPropertyKey& key) {
    stepsBySubType_[key.sub_type] = key.duration / StepperRow::kDurationPerStep;
}

void PressClickSheet::select(const KeyTypeEntry& entry) {
    subType_ = entry.variant;
    stepsBySubType_.try_emplace(subType_, kDefaultPressSteps);
    duration_->setValue(stepsBySubType_[subType_]);
    setHelpText(std::string(entry.description));
}

void PressClickSheet::save(NVCFGPropertyKey& key) const {
    key.duration = duration_->value() * StepperRow::kDurationPerStep;
}

void SwipeSheet::load(const NVCFGPropertyKey& key) {
    form_.load(key.angle, key.range, key.duration);
}

void SwipeSheet::select(const KeyTypeEntry& entry) {
    form_.select(entry.variant);
}

void SwipeSheet::save(NVCFGPropertyKey& key) const {
    key.angle = form_.angle();
    key.range = form_.range();
    key.duration = form_.duration();
}

}  // namespace nv
