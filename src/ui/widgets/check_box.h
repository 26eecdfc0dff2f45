#pragma once

#include <functional>
#include <string>

#include "ui/widgets/toolkit.h"

namespace nv {

/// A box with a title to its right. Checked is the button's selected flag, which a tap alone does not change.
class NVUICheckBox : public Button {
public:
    explicit NVUICheckBox(Rect frame, std::string title = {});

    /// Makes a tap pulse the box, flip it and report the new value.
    void onToggle(std::function<void(bool checked)> handler = {});

protected:
    Rect imageRect(Rect bounds) const override;
    Rect titleRect(Rect bounds) const override;
};

}  // namespace nv
