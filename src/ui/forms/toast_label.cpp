#include "ui/forms/toast_label.h"

#include <utility>

#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kToastSeconds = 3;

}  // namespace

ToastLabel::ToastLabel() {
    const Scale u = Scale::editor();
    setFrame({longSide() / 4, shortSide() - u(200), longSide() / 2, u(100)});
    setBackgroundColor(Color::grey(0.5, 0.8));
    setCornerRadius(u(15));
    setFont(u.font(37));
    setTextColor(Color::white());
    setAlignment(TextAlignment::Center);
    setNumberOfLines(kAnyNumberOfLines);
    setHidden(true);
}

void ToastLabel::showToast(std::string text) {
    setText(std::move(text));
    bringToFront();
    fadeIn(*this);
    removal_.startOnce(kToastSeconds, [this] { setHidden(true); });
}

}  // namespace nv
