#pragma once

#include <array>

#include "ui/forms/sheet.h"
#include "ui/forms/stepper_row.h"

namespace nv {

/// Which stick aims a linked skill. A smart link follows either.
enum class LinkedStick { Left, Right, Smart };

/// Fills a sheet with a stick link's radius, its two flags and its help. Each kind of link keeps its own values.
class StickLinkForm {
public:
    static constexpr double kPages = 1.3;

    explicit StickLinkForm(Sheet& sheet);
    StickLinkForm(const StickLinkForm&) = delete;
    StickLinkForm& operator=(const StickLinkForm&) = delete;

    /// Takes a record's `radius` and `js_link` for that kind of link.
    void load(LinkedStick stick, int radius, int jsLink);

    /// Shows that kind's values and help.
    void select(LinkedStick stick);

    /// A record's fields for the selected kind.
    int radius() const { return radius_->value(); }
    int jsLink() const;

private:
    struct Values {
        int radius = StepperRow::kDefaultStrength;
        bool exclusive = false;
        bool reverse = false;
    };

    Values& valuesOf(LinkedStick stick) { return values_[static_cast<int>(stick)]; }

    Sheet& sheet_;
    std::array<Values, 3> values_;
    LinkedStick stick_ = LinkedStick::Left;
    StepperRow* radius_;
    NVUICheckBox* exclusive_;
    NVUICheckBox* reverse_;
};

}  // namespace nv
