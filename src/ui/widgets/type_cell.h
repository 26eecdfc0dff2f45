#pragma once

#include <string>

#include "ui/widgets/toolkit.h"

namespace nv {

/// A row of the choice lists at the left of the property editors and panels.
class NVCFGFloatingKeyPropertyTypeCell : public TableCell {
public:
    /// Which list the row is in, which decides the marker of the selected row.
    enum class Kind { Main, Secondary };

    NVCFGFloatingKeyPropertyTypeCell(Kind kind, std::string title);

    /// Gives the row its selected or its normal look.
    void updateState(bool selected);

    /// Sets the title's width, in points.
    void updateWidth(double width);

    /// At the row's right end. It starts hidden and without an action.
    Button& updateBtn() const { return *updateBtn_; }

private:
    Label* titleLable_;
    ImageView* stateImage_;
    Button* updateBtn_;
};

}  // namespace nv
