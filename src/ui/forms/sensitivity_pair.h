#pragma once

#include "ui/forms/stepper_row.h"

namespace nv {

struct Sensitivity {
    int horizontal = StepperRow::kDefaultStrength;
    int vertical = StepperRow::kDefaultStrength;
};

/// The left-right and up-down sensitivity rows at the top of a sheet, and the lock that makes them move together.
/// Locking copies nothing; the next change of either row does. It starts locked.
class SensitivityPair : public View {
public:
    SensitivityPair();

    /// Shows the values, and locks exactly when they are equal as given, before the rows clamp them.
    void load(Sensitivity sensitivity);

    /// Loads again what was loaded, with the player's changes since: the lock is derived anew.
    void reload() { load(remembered_); }

    Sensitivity value() const { return {horizontal_->value(), vertical_->value()}; }

    void setLocked(bool locked);

private:
    void addLock();
    void rowChanged(const StepperRow& row, int& remembered, StepperRow& partner);

    StepperRow* horizontal_;
    StepperRow* vertical_;
    Button* lock_ = nullptr;
    bool locked_ = true;
    Sensitivity remembered_;
};

}  // namespace nv
