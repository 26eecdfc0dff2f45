#pragma once

#include <string>

#include "config/records.h"
#include "ui/forms/stepper_row.h"

namespace nv {

/// The band under the action panel's top bar, with the two times that every action has: the wait before it, and how
/// long it lasts.
class MacroTimingSheet : public View {
public:
    static constexpr double kHeight = 225;

    MacroTimingSheet(double top, const NVCFGSubPropertyMacro& action);

    void save(NVCFGSubPropertyMacro& action) const;

private:
    StepperRow* addRow(double left, std::string title, int ticks);

    StepperRow* interval_;
    StepperRow* duration_;
};

}  // namespace nv
