#include "ui/widgets/toast.h"

#include <algorithm>
#include <utility>

#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {

NVFloatingToast::NVFloatingToast() : View(landscapeBounds()) {
    setInteractive(false);
    const Scale u = Scale::dialog();
    View* bar = addBox(*this, {0, shortSide() - u(60), longSide(), u(60)}, Color::grey(0.4, 0.6));
    lableMsg_ = addLabel(*bar, bar->bounds().inset(u(15), u(5)), "正在扫描Norvik手柄", u.boldFont(22), Color::white(),
                         TextAlignment::Center);
}

void NVFloatingToast::showToast(std::string text, int seconds) {
    lableMsg_->setText(std::move(text));
    platform::after(std::max(seconds, 0), guard([this] { removeFromSuperview(); }));
}

}  // namespace nv
