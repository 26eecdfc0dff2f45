#pragma once

#include "config/records.h"
#include "ui/forms/sheet.h"
#include "ui/forms/stepper_row.h"

namespace nv {

/// The page of one stick mode. It keeps what the player set while another page is shown.
class StickSheet : public Sheet {
public:
    using Sheet::Sheet;

    /// Takes the values of a stick that is stored in this sheet's mode.
    virtual void load(const NVCFGPropertyJS& /*stick*/) {}

    /// Writes the mode and its fields, and leaves those of the other modes.
    virtual void save(NVCFGPropertyJS& stick) const = 0;

protected:
    /// The first row of the modes that have a radius.
    StepperRow* addRadiusRow(int start) {
        addHeading(*this, 68, "半径");
        return add<StepperRow>(StepperRow::compact({78, 175, 477, 582}, 156).withValueTop(159), StepperRow::kStrength,
                               start);
    }
};

}  // namespace nv
