#pragma once

#include <string>

#include "ui/widgets/toolkit.h"

namespace nv {

/// An entry of the floating menu: a picture above a one-line title, on a tile that lights up while it is pressed.
class NVFloatingButton : public Button {
public:
    /// The picture's size counts in menu units. Neither it nor the title is shrunk to fit.
    NVFloatingButton(Rect frame, std::string title, Image image);

protected:
    Rect titleRect(Rect bounds) const override;
    Rect imageRect(Rect bounds) const override;

private:
    Size titleSize_;
};

}  // namespace nv
