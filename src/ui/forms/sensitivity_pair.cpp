#include "ui/forms/sensitivity_pair.h"

#include "ui/forms/form_controls.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/scale.h"

namespace nv {

SensitivityPair::SensitivityPair() : View(Scale::editor()(0, 0, 1063, 526)) {
    addHeading(*this, 68, "左右方向灵敏度");
    horizontal_ = add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, remembered_.horizontal);
    horizontal_->onChange([this](int) { rowChanged(*horizontal_, remembered_.horizontal, *vertical_); });

    addHeading(*this, 375, "上下方向灵敏度");
    vertical_ = add<StepperRow>(StepperRow::wide(458).withValueTop(467), StepperRow::kStrength, remembered_.vertical);
    vertical_->onChange([this](int) { rowChanged(*vertical_, remembered_.vertical, *horizontal_); });

    addLock();
}

/// The lock sits on a bracket that joins the two value boxes.
void SensitivityPair::addLock() {
    const Scale u = Scale::editor();
    for (const double top : {184, 492}) {
        addBox(*this, {u(864), u(top), u(23), kHairline}, colors::kDimText);
    }
    addBox(*this, u(885, 184, 2, 310), colors::kDimText);

    lock_ = add<Button>(u(854, 306, 63, 63));
    onPress(*lock_, [this] { setLocked(!locked_); });
    setLocked(locked_);
    addHeading(*this, {938, 324, 125, 31}, "同步调节");
}

void SensitivityPair::load(Sensitivity sensitivity, Reading shown) {
    remembered_ = sensitivity;
    shown_ = shown;
    horizontal_->setValue(shown(sensitivity.horizontal));
    vertical_->setValue(shown(sensitivity.vertical));
    setLocked(sensitivity.horizontal == sensitivity.vertical);
}

void SensitivityPair::setLocked(bool locked) {
    locked_ = locked;
    setPicture(*lock_, locked ? "floatingsetting_locking" : "floatingsetting_notlocking");
}

void SensitivityPair::rowChanged(const StepperRow& row, int& remembered, StepperRow& partner) {
    remembered = row.value();
    if (locked_) {
        partner.follow(row);
        remembered_ = value();
    }
}

}  // namespace nv
