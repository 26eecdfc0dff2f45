#include "ui/forms/swipe_form.h"

namespace nv {
namespace {

constexpr StepperRow::Range kDurationSteps{1, 40};
constexpr StepperRow::Layout kDurationRow{
    {78, 463, 63, 63}, {175, 458, 444, 64}, {653, 463, 63, 63}, {757, 463, 104, 57}};
constexpr char kHelpText[] = "模拟人手往上划动屏幕。";

}  // namespace

SwipeForm::SwipeForm(Sheet& sheet, Rows rows) {
    addHeading(sheet, 68, "划屏幅度");
    range_ = sheet.add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, values_[direction_].range);
    range_->addEndCaptions(231, "小", "大");
    range_->onChange([this](int range) { values_[direction_].range = range; });

    if (rows == Rows::RangeAndDuration) {
        addDurationRow(sheet);
        sheet.addHelp({628, 692, 773}, kHelpText);
    } else {
        sheet.addHelp({328, 392, 473}, kHelpText);
    }
}

void SwipeForm::addDurationRow(Sheet& sheet) {
    addHeading(sheet, 375, "划屏用时");
    duration_ =
        sheet.add<StepperRow>(kDurationRow, kDurationSteps, values_[direction_].durationSteps, StepperRow::seconds);
    duration_->addEndCaptions(537, "快", "慢");
    duration_->addUnit("秒");
    duration_->onChange([this](int steps) { values_[direction_].durationSteps = steps; });
}

void SwipeForm::load(int angle, int range, int duration) {
    if (const std::optional<int> direction = swipeDirectionOf(angle)) {
        values_[*direction] = {range, duration / StepperRow::kDurationPerStep};
    }
}

void SwipeForm::select(int direction) {
    direction_ = direction;
    range_->setValue(values_[direction].range);
    if (duration_) {
        duration_->setValue(values_[direction].durationSteps);
    }
}

}  // namespace nv
