#pragma once

#include <array>

#include "ui/forms/sheet.h"
#include "ui/forms/stepper_row.h"
#include "ui/forms/swipe_directions.h"

namespace nv {

/// Fills a sheet with a swipe's rows and help. Each of the eight directions keeps its own values.
class SwipeForm {
public:
    static constexpr double kPages = 1.2;

    /// A macro action has its duration elsewhere.
    enum class Rows { Range, RangeAndDuration };

    SwipeForm(Sheet& sheet, Rows rows);
    SwipeForm(const SwipeForm&) = delete;
    SwipeForm& operator=(const SwipeForm&) = delete;

    /// Takes a record's fields for the direction with that angle, if there is one.
    void load(int angle, int range, int duration = 0);

    /// Shows the values of this index of kSwipeDirections.
    void select(int direction);

    /// A record's fields for the selected direction. The duration needs its row.
    int angle() const { return kSwipeDirections[direction_].angle; }
    int range() const { return range_->value(); }
    int duration() const { return duration_->value() * StepperRow::kDurationPerStep; }

private:
    struct Values {
        int range = StepperRow::kDefaultStrength;
        int durationSteps = 5;
    };

    void addDurationRow(Sheet& sheet);

    std::array<Values, kSwipeDirections.size()> values_;
    int direction_ = 0;
    StepperRow* range_;
    StepperRow* duration_ = nullptr;
};

}  // namespace nv
