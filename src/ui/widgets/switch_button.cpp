#include "ui/widgets/switch_button.h"

#include <utility>

#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kSwitchSize{47, 32};

}  // namespace

SwitchButton::SwitchButton(Point origin, bool on, std::function<void(bool on)> onFlip)
    : Button(Rect::at(origin, Scale::dialog()(kSwitchSize))) {
    setPicture(*this, "nv_btn_off");
    setPicture(*this, "nv_btn_on", ButtonState::Selected);
    setSelected(on);
    onPress(*this, [this, onFlip = std::move(onFlip)] {
        setSelected(!isOn());
        if (onFlip) {
            onFlip(isOn());
        }
    });
}

}  // namespace nv
