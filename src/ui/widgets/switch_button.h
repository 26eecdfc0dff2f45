#pragma once

#include <functional>

#include "ui/widgets/toolkit.h"

namespace nv {

/// An on/off switch that a tap flips. It has the dialogs' scale on every screen.
class SwitchButton : public Button {
public:
    /// The origin is in points. The handler runs after each flip.
    SwitchButton(Point origin, bool on, std::function<void(bool on)> onFlip = {});

    bool isOn() const { return isSelected(); }
};

}  // namespace nv
